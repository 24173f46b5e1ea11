// What the settings room keeps for itself: the last parse of the settings
// file and what the tasks read from it, a refused write, and the last
// microcode checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/state/settings.h"
#include "platform/platform.h"

namespace kova::settings {

// A piece of the text: offset and length.
struct Span {
  size_t offset;
  size_t length;
};

// One key line: its section's name, the key, and the value with surrounding
// blanks removed, with a hash of the two names in lower case to find it.
struct Entry {
  uint64_t hash;
  Span section;
  Span key;
  Span value;
};

// The text of a settings file and its key lines, sorted by hash and in file
// order among equal hashes. Only the first section of a name counts, as it
// is the one a write changes; key lines before the first section belong to
// none.
struct Document {
  std::string text;
  std::vector<Entry> entries;
};

// The last parse of the settings file, reused while the file is unchanged.
// Used from the emulation thread only: the dialog's reads parse afresh.
struct ParsedFile {
  std::string path;
  platform::FileStamp stamp = {false, 0, 0, 0};
  bool trusted = false;
  Document document;
  uint64_t number = 0;  // parses so far: which one the document is
};

// The global options of [Configuration] that the dialog also shows.
struct GlobalOptions {
  int32_t windowMode = 0;
  int32_t fullScreen = 0;
  uint32_t dumpTexture = 0;
  uint32_t vrml = 0;
  int32_t renderResolution = 0;
};

// What the last task read from the parse it used, for its cartridge's
// section. Emulation thread only, as the parse is.
struct TaskValues {
  uint64_t parse = 0;  // the parse's number; 0 before any
  std::string section;
  int32_t family = -1;
  // Nothing when the cartridge's section does not set them.
  std::optional<uint32_t> frameBuffer;
  std::optional<uint32_t> fogEmulation;
  uint32_t forceDepth = 0;
  char comments[sizeof(SettingsState::Comments)] = {};
  GlobalOptions options;
  int32_t captureFrames = 0;
  int32_t textureCacheMB = 0;
};

// The family learnt for a microcode checksum, as the last lookup found it.
struct LearntFamily {
  uint64_t parse = 0;
  std::string key;
  int32_t family = -1;
};

// A settings file that could not be written, and how it and its folder
// stood then. Tasks write it on their own (a new cartridge, a learnt
// checksum): they would try again at every task, so they stop until one of
// the two changes (an edit, new permissions).
struct WriteRefusal {
  bool active = false;
  std::string path;
  std::string reason;
  platform::FileStamp file = {false, 0, 0, 0};
  platform::FileStamp folder = {false, 0, 0, 0};
};

// The bytes of microcode a checksum reads.
inline constexpr uint32_t kMicrocodeChecksumBytes = 3072;

// Every task checksums its microcode, which a game loads once: the bytes of
// the last checksum are kept, and the same bytes at the same address give the
// same checksum without the sum.
struct MicrocodeMemo {
  bool valid = false;
  uint32_t start = 0;
  uint32_t checksum = 0;
  uint8_t bytes[kMicrocodeChecksumBytes] = {};
};

}  // namespace kova::settings

namespace kova {

struct SettingsRuntime {
  settings::ParsedFile LastParse;
  settings::TaskValues LastTaskValues;
  settings::LearntFamily LastLearntFamily;
  settings::WriteRefusal LastRefusal;
  settings::MicrocodeMemo Microcode;
};

}  // namespace kova
