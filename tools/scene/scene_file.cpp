// Scene files of version 1, and what both versions share. A file comes from
// anywhere: every count and length is checked against what is left of the
// file and every write against its memory before anything is allocated or
// copied.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "scene.h"
#include "scene_reader.h"

namespace kova::scene {

namespace {

// The smallest encodings, to bound counts by the bytes left.
constexpr size_t kMinSettingBytes = 3 * 4;
// The shortest task is its registers and a write count of zero, with no writes after it.
constexpr size_t kMinTaskBytes = capture::kVideoRegisterCount * 4 + 4;
constexpr size_t kMinWriteBytes = 3 * 4;

// Lowest byte first whatever the host's own order, as Reader::Word reads it: 0x01020304 goes out
// as 04 03 02 01.
void PutWord(std::vector<uint8_t> &out, uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

void PutString(std::vector<uint8_t> &out, const std::string &text) {
  PutWord(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

bool ReadSetting(Reader &in, SceneSetting &setting) {
  if (!in.String("setting section", capture::kMaxSettingBytes, setting.section) ||
      !in.String("setting key", capture::kMaxSettingBytes, setting.key) ||
      !in.String("setting value", capture::kMaxSettingBytes, setting.value)) {
    return false;
  }
  // An empty problem means the setting can be used. Otherwise Fail stores the text and returns
  // false, so the next line gives the right result for both.
  const std::string problem = SettingProblem(setting);
  return problem.empty() || in.Fail(problem);
}

bool ReadWrite(Reader &in, size_t task, MemoryWrite &write) {
  uint32_t memory = 0;
  uint32_t length = 0;
  if (!in.Word("memory", memory) || !in.Word("write address", write.address) ||
      !in.Word("write length", length)) {
    return false;
  }
  const std::string where = "task " + std::to_string(task) + ": ";
  uint64_t size = 0;
  // The numbers here are the file's. EncodeScene writes the enumerator's own value, so
  // Target::Rdram must stay 0 and Target::Dmem 1 for a scene to read back as it was written.
  switch (memory) {
    case 0: write.memory = Target::Rdram, size = kRdramSize; break;
    case 1: write.memory = Target::Dmem, size = kDmemSize; break;
    default: return in.Fail(where + "unknown memory " + std::to_string(memory));
  }
  // Added in 64 bits, since a 32-bit sum could wrap: address 0xFFFFFFFC with length 8 would come
  // to 4 and pass. A write may end exactly at the end of the memory.
  if (uint64_t{write.address} + length > size) {
    char text[96];
    std::snprintf(text, sizeof text, "write of %u bytes at 0x%X runs past the end of %s", length,
                  write.address, memory == 0 ? "RDRAM" : "DMEM");
    return in.Fail(where + text);
  }
  const uint8_t *data = nullptr;
  // Take refuses a length beyond the bytes left, so the copy below is never larger than the file.
  // It yields a pointer into the reader's bytes, hence the copy.
  if (!in.Take("write bytes", length, data)) return false;
  write.bytes.assign(data, data + length);
  return true;
}

bool ReadTask(Reader &in, size_t index, SceneTask &task) {
  if (!ReadVideoRegisters(in, task.video)) return false;
  uint32_t writes = 0;
  // Count bounds the resize below: with 120 bytes left, at most 10 writes of 12 bytes are
  // accepted.
  if (!in.Count("write count", kMinWriteBytes, writes)) return false;
  task.writes.resize(writes);
  for (MemoryWrite &write : task.writes) {
    if (!ReadWrite(in, index, write)) return false;
  }
  return true;
}

}  // namespace

// Writes the fields in the order DecodeScene reads them, so the two must change together. Nothing
// is validated here: a name or setting that the reader refuses is still written out.
std::vector<uint8_t> EncodeScene(const Scene &scene) {
  std::vector<uint8_t> out(std::begin(capture::kMagic), std::end(capture::kMagic));
  PutWord(out, capture::kBuiltSceneVersion);
  PutString(out, scene.name);
  PutString(out, scene.description);
  // No length goes before the header, because the reader takes exactly kHeaderSize bytes.
  out.insert(out.end(), scene.header.begin(), scene.header.end());
  PutWord(out, static_cast<uint32_t>(scene.settings.size()));
  for (const SceneSetting &setting : scene.settings) {
    PutString(out, setting.section);
    PutString(out, setting.key);
    PutString(out, setting.value);
  }
  PutWord(out, static_cast<uint32_t>(scene.tasks.size()));
  for (const SceneTask &task : scene.tasks) {
    for (auto field : kVideoFields) PutWord(out, task.video.*field);
    PutWord(out, static_cast<uint32_t>(task.writes.size()));
    for (const MemoryWrite &write : task.writes) {
      PutWord(out, static_cast<uint32_t>(write.memory));
      PutWord(out, write.address);
      PutWord(out, static_cast<uint32_t>(write.bytes.size()));
      out.insert(out.end(), write.bytes.begin(), write.bytes.end());
    }
  }
  return out;
}

bool ReadSceneStart(Reader &in, Scene &scene) {
  if (!in.String("name", capture::kMaxNameBytes, scene.name)) return false;
  if (!ValidSceneName(scene.name)) {
    // The limit is spelled out in this text, so a change to kMaxNameBytes must be made here too.
    return in.Fail("scene name \"" + scene.name + "\" is not 1 to 64 letters, digits, - or _");
  }
  if (!in.String("description", capture::kMaxDescriptionBytes, scene.description)) return false;
  const uint8_t *header = nullptr;
  if (!in.Take("cartridge header", kHeaderSize, header)) return false;
  std::memcpy(scene.header.data(), header, kHeaderSize);
  uint32_t count = 0;
  if (!in.Count("setting count", kMinSettingBytes, count)) return false;
  scene.settings.resize(count);
  for (SceneSetting &setting : scene.settings) {
    if (!ReadSetting(in, setting)) return false;
  }
  return true;
}

bool ReadVideoRegisters(Reader &in, VideoRegisters &video) {
  for (auto field : kVideoFields) {
    if (!in.Word("video register", video.*field)) return false;
  }
  return true;
}

// The scene is cleared first and then filled as the bytes are read, so after a failure it may hold
// part of a file. Use it only when this returns true; reason is set only through Fail.
bool DecodeScene(std::span<const uint8_t> bytes, Scene &scene, std::string &reason) {
  scene = {};
  Reader in{bytes, 0, reason};
  // The size is tested first so that memcmp never reads past the end of a short input.
  if (bytes.size() < sizeof capture::kMagic ||
      std::memcmp(bytes.data(), capture::kMagic, sizeof capture::kMagic) != 0) {
    return in.Fail("not a scene file (no KOVASCN mark)");
  }
  // The mark was compared without the reader, so the offset is moved past it by hand. Offsets in
  // truncation messages therefore count from the start of the file.
  in.offset = sizeof capture::kMagic;
  uint32_t version = 0;
  if (!in.Word("version", version)) return false;
  // The captured version returns from here, so the check for leftover bytes at the end covers only
  // the built version.
  if (version == capture::kCapturedSceneVersion) return DecodeCapturedScene(in, scene);
  if (version != capture::kBuiltSceneVersion) {
    return in.Fail("scene file version " + std::to_string(version) + ", this program reads " +
                   std::to_string(capture::kBuiltSceneVersion) + " and " +
                   std::to_string(capture::kCapturedSceneVersion));
  }
  if (!ReadSceneStart(in, scene)) return false;
  uint32_t count = 0;
  if (!in.Count("task count", kMinTaskBytes, count)) return false;
  scene.tasks.resize(count);
  for (size_t i = 0; i < scene.tasks.size(); ++i) {
    if (!ReadTask(in, i, scene.tasks[i])) return false;
  }
  if (in.Left() != 0) {
    return in.Fail(std::to_string(in.Left()) + " bytes after the last task");
  }
  return true;
}

bool ReadSceneFile(const std::string &path, Scene &scene, std::string &error) {
  // Opened at the end so that tellg gives the size, which is checked before the buffer is
  // allocated.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = path + ": cannot open";
    return false;
  }
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxSceneFileBytes) {
    error = path + ": larger than " + std::to_string(kMaxSceneFileBytes >> 20) + " MiB";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Without this the read would start at the end of the file and fail. An empty file passes the
  // read and is refused by DecodeScene for lacking the mark.
  file.seekg(0);
  if (!file.read(reinterpret_cast<char *>(bytes.data()), size)) {
    error = path + ": cannot read";
    return false;
  }
  std::string reason;
  if (!DecodeScene(bytes, scene, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

bool WriteSceneFile(const std::string &path, const Scene &scene, std::string &error) {
  const std::vector<uint8_t> bytes = EncodeScene(scene);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the test below catches a failed open, write or
  // flush alike.
  file.close();
  if (!file) {
    error = path + ": cannot write";
    return false;
  }
  return true;
}

bool ValidSceneName(std::string_view name) {
  if (name.empty() || name.size() > capture::kMaxNameBytes) return false;
  for (char c : name) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '-' && c != '_') return false;
  }
  return true;
}

// Returns an empty string for a usable setting, otherwise the reason it is refused.
std::string SettingProblem(const SceneSetting &setting) {
  // A line break or control character would start a line of its own in the
  // settings file; '=' ends a key and ']' a section name.
  for (const std::string *text : {&setting.section, &setting.key, &setting.value}) {
    for (char c : *text) {
      // Where char is signed, a byte such as 0xC3 would be negative and count as below 0x20,
      // refusing UTF-8 text.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F)
        return "setting \"" + setting.key + "\" holds a control character";
    }
  }
  if (setting.key.empty()) return "setting with an empty key";
  // The bracket and semicolon matter only as the first character: "a[0" passes, "[a" does not.
  if (setting.key.find('=') != std::string::npos || setting.key[0] == '[' ||
      setting.key[0] == ';') {
    return "setting key \"" + setting.key + "\" cannot be written as a key";
  }
  if (setting.section.find_first_of("[]") != std::string::npos) {
    return "setting section \"" + setting.section + "\" holds a bracket";
  }
  return {};
}

std::string CartridgeSection(const Scene &scene) {
  // Highest byte first, unlike the words of the scene file: bytes 12 34 56 78 give 12345678. The
  // bytes are widened before the shift because 0x80 << 24 does not fit an int.
  const auto word = [&](size_t at) {
    return uint32_t{scene.header[at]} << 24 | uint32_t{scene.header[at + 1]} << 16 |
           uint32_t{scene.header[at + 2]} << 8 | scene.header[at + 3];
  };
  char text[32];
  // The text is always 22 characters: 8, a dash, 8, "-C:" and 2.
  std::snprintf(text, sizeof text, "%08X-%08X-C:%02X", word(0x10), word(0x14), scene.header[0x3E]);
  return text;
}

// Looks only at settings without a section, and the first match wins. A missing key and an empty
// value both give an empty string.
std::string CartridgeSetting(const Scene &scene, std::string_view key) {
  for (const SceneSetting &setting : scene.settings) {
    if (setting.section.empty() && setting.key == key) return setting.value;
  }
  return {};
}

}  // namespace kova::scene
