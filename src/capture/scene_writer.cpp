// Writing a finished capture as a scene file of version 2: the payload goes
// through zlib as it is produced, so that writing needs no second copy of
// the recording.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/scene_format.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "core/version.h"
#include "platform/platform.h"
#include "settings/identify.h"
#include "settings/settings_file.h"

namespace kova::capture {

namespace {

constexpr size_t kChunkBytes = size_t{1} << 16;
// Where the payload length stands in the file: after the mark, the version
// and the compression.
constexpr long kPayloadLengthOffset = 16;

struct CompressedFile {
  std::FILE *file = nullptr;
  // Zeroed members matter: deflateInit reads the allocator pointers, and null ones select zlib's
  // own allocator.
  z_stream zlib = {};
  std::vector<uint8_t> out = std::vector<uint8_t>(kChunkBytes);
  std::vector<uint8_t> staging;  // bytes turned into console order
  uint64_t payloadBytes = 0;
  bool failed = false;
};

// Compresses one run of bytes and writes what comes out. The inner loop calls deflate again while
// it fills the whole output buffer, as more may be waiting, and under Z_FINISH until the stream's
// end is out.
bool Deflate(CompressedFile &f, const uint8_t *data, size_t size, int flush) {
  if (f.failed) return false;
  // An empty text has nothing to compress, but an empty Z_FINISH call must go on, since it ends
  // the stream.
  if (size == 0 && flush == Z_NO_FLUSH) return true;
  // zlib reads through a non-const pointer but does not write through it.
  f.zlib.next_in = const_cast<Bytef *>(data);
  do {
    // avail_in is only a uInt, so large input goes in pieces: 2.5 GiB becomes 1, 1 and 0.5 GiB,
    // and only the last piece carries the caller's flush. zlib moves next_in forward itself.
    const size_t piece = std::min<size_t>(size, 1u << 30);
    f.zlib.avail_in = static_cast<uInt>(piece);
    size -= piece;
    const int last = size == 0 ? flush : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      f.zlib.next_out = f.out.data();
      f.zlib.avail_out = static_cast<uInt>(f.out.size());
      result = deflate(&f.zlib, last);
      const size_t produced = f.out.size() - f.zlib.avail_out;
      // Z_BUF_ERROR is not a failure here: it comes back when the previous call filled the buffer
      // exactly and nothing was left to write.
      if (result == Z_STREAM_ERROR || std::fwrite(f.out.data(), 1, produced, f.file) != produced) {
        f.failed = true;
        return false;
      }
    } while (f.zlib.avail_out == 0 || (last == Z_FINISH && result != Z_STREAM_END));
  } while (size != 0);
  return true;
}

void PutBytes(CompressedFile &f, const uint8_t *data, size_t size) {
  // Counted before compression, because the length in the file is that of the unpacked payload.
  f.payloadBytes += size;
  Deflate(f, data, size, Z_NO_FLUSH);
}

void PutWord(CompressedFile &f, uint32_t word) {
  // Shifts give little-endian bytes whatever the host's order: 0x1000 goes out as 00 10 00 00.
  const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                            static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
  PutBytes(f, bytes, sizeof bytes);
}

void PutText(CompressedFile &f, const std::string &text) {
  PutWord(f, static_cast<uint32_t>(text.size()));
  PutBytes(f, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

// Host-order memory in the console's byte order: each 32-bit word's bytes
// the other way round. With previous, the bytes go XOR the previous ones,
// which then become the new ones.
void PutConsoleOrder(CompressedFile &f, const uint8_t *host, size_t size,
                     uint8_t *previous = nullptr) {
  f.staging.resize(size);
  for (size_t at = 0; at < size; ++at) {
    // Index at ^ 3 reads bytes 3, 2, 1, 0 for 0, 1, 2, 3. The size must be a multiple of 4: with 6
    // bytes, at = 4 would read byte 7, past the end.
    const uint8_t byte = host[at ^ 3];
    // A word going from 0x12345678 to 0x12345679 is written as 00 00 00 01.
    f.staging[at] = previous != nullptr ? static_cast<uint8_t>(byte ^ previous[at ^ 3]) : byte;
  }
  // Only after the loop, which still needs the old bytes. The copy comes from host, not staging,
  // as previous is kept in host order.
  if (previous != nullptr) std::memcpy(previous, host, size);
  PutBytes(f, f.staging.data(), size);
}

// Control characters would break the settings file the replay writes.
std::string SettingText(const char *text) {
  std::string value(text, strnlen(text, kMaxSettingBytes));
  for (char &c : value) {
    // Unsigned, or bytes from 0x80 up could be negative and count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return value;
}

std::string Flag(uint32_t on, const char *yes) { return on != 0 ? yes : "0"; }

// The window mode whose size the frames had, -1 when none has it.
int32_t WindowModeOfFrames(const SceneRecording &r) {
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", r.FrameWidth, r.FrameHeight);
  for (int32_t i = 0; i < 9; ++i) {
    if (std::strcmp(settings::kWindowModeNames[i], size) == 0) return i;
  }
  return -1;
}

// A cartridge setting from 0 to 8 wins; otherwise the first task's family counts, and the current
// setting if no task was recorded.
int32_t FamilyOfCapture(const SceneRecording &r) {
  const int32_t chosen = settings::ReadCartridgeFamily();
  if (chosen >= 0 && chosen <= 8) return chosen;
  return r.Tasks.empty() ? rs.settings.MicrocodeFamily : r.Tasks[0].family;
}

std::string Description(const SceneRecording &r) {
  char name[sizeof rs.settings.HeaderCopy + 1];
  settings::InternalName(name, sizeof name);
  std::string text = std::string("captured by ") + kProductName + " from \"" + SettingText(name) +
                     "\": " + std::to_string(r.FramesPresented) + " frames, " +
                     std::to_string(r.Tasks.size()) + " tasks";
  const int32_t family = FamilyOfCapture(r);
  for (const CapturedTask &task : r.Tasks) {
    if (task.family != family) {
      text += "; the game ran tasks of more than one microcode family, all replay as family " +
              std::to_string(family);
      break;
    }
  }
  if (r.FramesPresented > 0 && WindowModeOfFrames(r) < 0) {
    text += "; the frames were " + std::to_string(r.FrameWidth) + " x " +
            std::to_string(r.FrameHeight) + ", a size no window mode has";
  }
  return text.substr(0, kMaxDescriptionBytes);
}

// Letters, digits, '-' and '_', as a scene name must be.
std::string SceneName(const std::string &fileStem) {
  std::string name = fileStem.substr(0, kMaxNameBytes);
  for (char &c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '-') c = '_';
  }
  return name.empty() ? "capture" : name;
}

// The cartridge's section and the [Configuration] values in effect; the
// window mode is the one whose size the frames had, when one has it.
struct CaptureSetting {
  std::string section;  // empty: the cartridge's own section
  std::string key;
  std::string value;
};

std::vector<CaptureSetting> CaptureSettings(const SceneRecording &r) {
  const SettingsState &s = rs.settings;
  char name[sizeof s.HeaderCopy + 1];
  settings::InternalName(name, sizeof name);
  const int32_t matching = WindowModeOfFrames(r);
  const int32_t windowMode = matching >= 0 ? matching : s.WindowModeNo;
  return {
      {"", "Internal Name", SettingText(name)},
      {"", "UCode", std::to_string(FamilyOfCapture(r))},
      {"", "FrameBuffer", Flag(s.FrameBuffer, "-1")},
      {"", "FogEmulation", Flag(s.FogEmulation, "-1")},
      {"", "ForceDepth", Flag(s.ForceDepth, "-1")},
      {"", "Comments", SettingText(s.Comments)},
      {settings::kConfigurationSection, "WindowModeNo", std::to_string(windowMode)},
      {settings::kConfigurationSection, "FullScreenNo", std::to_string(s.FullScreenNo)},
      {settings::kConfigurationSection, "DumpTexture", Flag(s.DumpTexture, "1")},
      {settings::kConfigurationSection, "VRMLOutput", Flag(s.VRMLOutput, "1")},
      // The frames replay at the size they were drawn at.
      {settings::kConfigurationSection, "RenderResolution", std::to_string(s.RenderResolution)},
  };
}

// The fields carry no tags, so a reader depends on this exact order and on each count standing
// before its items.
void PutPayload(CompressedFile &f, const SceneRecording &r, const std::string &name) {
  PutText(f, name);
  PutText(f, Description(r));
  PutBytes(f, rs.settings.HeaderCopy, sizeof rs.settings.HeaderCopy);
  const std::vector<CaptureSetting> settings = CaptureSettings(r);
  PutWord(f, static_cast<uint32_t>(settings.size()));
  for (const CaptureSetting &setting : settings) {
    PutText(f, setting.section);
    PutText(f, setting.key);
    PutText(f, setting.value);
  }
  // A negative size becomes 0; cast directly, -1 would be stored as 4294967295.
  PutWord(f, static_cast<uint32_t>(std::max(r.FrameWidth, 0)));
  PutWord(f, static_cast<uint32_t>(std::max(r.FrameHeight, 0)));
  PutWord(f, r.FramesPresented);

  // Rounded down to whole words for PutConsoleOrder: 4099 bytes become 4096.
  const size_t rdramBytes = std::min<size_t>(r.InitialRdram.size(), r.RdramBytes) & ~size_t{3};
  PutWord(f, kPageSize);
  PutWord(f, static_cast<uint32_t>(rdramBytes));
  PutConsoleOrder(f, r.InitialRdram.data(), rdramBytes);
  // From here on the initial snapshot follows the pages as they change.
  std::vector<uint8_t> running(r.InitialRdram.begin(), r.InitialRdram.begin() + rdramBytes);
  PutWord(f, static_cast<uint32_t>(r.Tasks.size()));
  for (size_t t = 0; t < r.Tasks.size(); ++t) {
    const CapturedTask &task = r.Tasks[t];
    for (uint32_t value : task.video) PutWord(f, value);
    // DMEM blocks lie in task order without gaps, so task 3 starts at byte 12288.
    PutConsoleOrder(f, r.DmemCopies.data() + t * kDmemBytes, kDmemBytes);
    // Zero for the first task, whose memory is the initial snapshot itself.
    PutWord(f, task.pageCount);
    size_t bytes = task.pageBytes;
    for (uint32_t p = task.firstPage; p < task.firstPage + task.pageCount; ++p) {
      const size_t at = size_t{r.PageNumbers[p]} * kPageSize;
      // Must match the length RecordChangedPages stored, because the pages are packed back to
      // back. With 10000 bytes of RDRAM, page 2 starts at 8192 and has 1808 bytes.
      const size_t length = std::min<size_t>(kPageSize, rdramBytes - at);
      PutWord(f, r.PageNumbers[p]);
      PutConsoleOrder(f, r.ChangedPages.data() + bytes, length, running.data() + at);
      bytes += length;
    }
  }
}

bool WriteFile(const std::string &path, const SceneRecording &r, const std::string &name,
               std::string &error) {
  // Written under a temporary name and renamed when whole: a kill while the
  // capture is written leaves no cut-off scene behind.
  platform::FileReplacement replacement;
  std::string reason;
  if (!platform::BeginFileReplacement(path, replacement, reason)) {
    error = path + ": cannot create the file (" + reason + ")";
    return false;
  }
  CompressedFile f;
  f.file = replacement.file;
  uint8_t start[24] = {};
  std::memcpy(start, kMagic, sizeof kMagic);
  start[8] = kCapturedSceneVersion;
  start[12] = kCompressionZlib;
  bool written = std::fwrite(start, 1, sizeof start, f.file) == sizeof start &&
                 deflateInit(&f.zlib, Z_DEFAULT_COMPRESSION) == Z_OK;
  if (written) {
    PutPayload(f, r, name);
    written = Deflate(f, nullptr, 0, Z_FINISH);
    deflateEnd(&f.zlib);
  }
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(f.payloadBytes >> (8 * i));
  written = written && std::fseek(f.file, kPayloadLengthOffset, SEEK_SET) == 0 &&
            std::fwrite(length, 1, sizeof length, f.file) == sizeof length;
  if (!written) {
    platform::AbandonFileReplacement(replacement);
    error = path + ": cannot write the file (is the disk full?)";
    return false;
  }
  if (!platform::CommitFileReplacement(replacement, reason)) {
    error = path + ": cannot write the file (" + reason + ")";
    return false;
  }
  return true;
}

}  // namespace

std::string WriteSceneCapture(const SceneRecording &recording, std::string &error) {
  const char *base = ExecutableFolderText();
  if (base == nullptr) {
    error = "the folder for captures is not known";
    return {};
  }
  const std::string folder = std::string(base) + "Captures";
  if (!EnsureFolder(folder.c_str())) {
    error = folder + ": cannot create the folder";
    return {};
  }
  const std::string stem = InternalNameStem();
  const std::string path =
      FirstFreeNumberedPath(folder, stem, ".kscene", nullptr, rt.capture.Scene.Counter, error);
  if (path.empty()) return {};
  const std::string number = path.substr(path.size() - 12, 5);  // "_NNNN" before ".kscene"
  if (!WriteFile(path, recording, SceneName(stem + number), error)) return {};
  return path;
}

}  // namespace kova::capture
