// The settings file reader and writer on any text: a key written into the
// text reads back as written while every other key keeps its value and the
// rest of the text its bytes; identification and the save of a selection on
// that text as the settings file keep every key the file had.
//
// Input: a section choice, a key choice, a value length and the value's
// bytes, then the text of the settings file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/render_state.h"
#include "kova/plugin.h"
#include "settings/identify.h"
#include "settings/ini.h"
#include "settings/settings_file.h"
#include "temp_files.h"
#include "test_host.h"

namespace kova::fuzz {

namespace {

// The test cartridge's section: checksums 033F4C13 319EE7A7, country 0x45.
constexpr char kCartridgeSection[] = "033F4C13-319EE7A7-C:45";
// The sections and keys the plugin itself writes.
constexpr const char *kSections[] = {"Configuration", "uCodeCRC", kCartridgeSection, "Other"};
constexpr const char *kKeys[] = {"UCode",        "FrameBuffer",       "FogEmulation",
                                 "ForceDepth",   "Comments",          "Internal Name",
                                 "WindowModeNo", "FullScreenNo",      "DumpTexture",
                                 "VRMLOutput",   "uCodeCRC-DED257F8", "Other"};
// The microcode the fuzzed tasks use: checksum 0xDED257F8, family 4 in the
// built-in table, so identification never waits for the user.
constexpr uint32_t kMicrocodeAddress = 0x200000;

[[noreturn]] void Fail(const char *what, std::string_view section, std::string_view key) {
  std::fprintf(stderr, "%s: [%.*s] %.*s\n", what, static_cast<int>(section.size()), section.data(),
               static_cast<int>(key.size()), key.data());
  std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// What reading a written value gives back: line breaks became blanks, blanks
// at either end are dropped and a pair of enclosing quotes removed.
std::string ReadBack(std::string_view written) {
  std::string value(written);
  std::replace_if(
      value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  size_t begin = 0;
  size_t end = value.size();
  while (begin < end && IsBlank(value[begin])) ++begin;
  while (end > begin && IsBlank(value[end - 1])) --end;
  value = value.substr(begin, end - begin);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::string_view SpanText(const settings::Document &document, settings::Span span) {
  return std::string_view(document.text).substr(span.offset, span.length);
}

// Every key of before that is not one of the written ones reads the same in
// after.
template <typename Written>
void CheckKeysKept(const settings::Document &before, const settings::Document &after,
                   Written written) {
  for (const settings::Entry &entry : before.entries) {
    const std::string_view section = SpanText(before, entry.section);
    const std::string_view key = SpanText(before, entry.key);
    if (written(section, key)) continue;
    if (settings::Find(before, section, key) != settings::Find(after, section, key)) {
      Fail("a key changed that was not written", section, key);
    }
  }
}

void CheckSetValue(const std::string &text, std::string_view section, std::string_view key,
                   std::string_view value) {
  const settings::Document before = settings::Parse(text);
  std::string changed = text;
  settings::SetValue(changed, section, key, value);
  const settings::Document after = settings::Parse(changed);
  const std::optional<std::string_view> read = settings::Find(after, section, key);
  if (!read || *read != ReadBack(value)) Fail("the written value does not read back", section, key);
  CheckKeysKept(before, after, [&](std::string_view s, std::string_view k) {
    return SameName(s, section) && SameName(k, key);
  });
  // Only the key's own line changes: what the write removed from the text
  // holds no line end.
  size_t prefix = 0;
  while (prefix < text.size() && prefix < changed.size() && text[prefix] == changed[prefix]) {
    ++prefix;
  }
  size_t suffix = 0;
  while (suffix < text.size() - prefix && suffix < changed.size() - prefix &&
         text[text.size() - 1 - suffix] == changed[changed.size() - 1 - suffix]) {
    ++suffix;
  }
  if (text.substr(prefix, text.size() - prefix - suffix).find('\n') != std::string::npos) {
    Fail("the write removed a line", section, key);
  }
}

test::TestHost &Host() {
  static test::TestHost host = [] {
    test::TestHost made;
    scene::PokeWord(made.header, 0x10, 0x033F4C13);
    scene::PokeWord(made.header, 0x14, 0x319EE7A7);
    scene::PokeBytes(made.header, 0x20, {'T', 'E', 'S', 'T'});
    scene::PokeByte(made.header, 0x3E, 0x45);
    scene::PokeWord(made.dmem, 0xFD0, kMicrocodeAddress);
    // The microcode's halves as the host stores them: zero but the last two.
    const uint16_t last[2] = {0x79D4, 0x565F};
    std::memcpy(made.rdram.data() + kMicrocodeAddress + 3068, last, sizeof last);
    return made;
  }();
  return host;
}

// Identification and a saved selection with text as the settings file.
void CheckSettingsFile(const std::string &text) {
  const std::string path = settings::SettingsPath();
  test::WriteWholeFile(path, text);
  ResetRenderState();
  InitiateGFX(Host().Info());
  const int32_t family = settings::IdentifyMicrocode();
  const settings::Document original = settings::Parse(text);
  const int32_t written = settings::ReadInteger(original, kCartridgeSection, "UCode", -1);
  // A "UCode" outside 0 to 8 counts as not set: the table's family 4.
  if (family != (settings::IsFamily(written) ? written : 4)) {
    Fail("wrong family", kCartridgeSection, "UCode");
  }

  rs.settings.SavePending = 1;
  settings::SaveSelection(family);
  settings::LearnChecksum();
  const settings::Document saved = settings::Parse(test::ReadWholeFile(path));
  if (settings::ReadInteger(saved, kCartridgeSection, "UCode", -2) != family) {
    Fail("the saved family does not read back", kCartridgeSection, "UCode");
  }
  CheckKeysKept(original, saved, [](std::string_view s, std::string_view k) {
    if (SameName(s, "Configuration")) {
      for (const char *key : {"WindowModeNo", "FullScreenNo", "DumpTexture", "VRMLOutput"}) {
        if (SameName(k, key)) return true;
      }
    }
    if (SameName(s, kCartridgeSection)) {
      for (const char *key :
           {"Internal Name", "UCode", "FrameBuffer", "FogEmulation", "ForceDepth", "Comments"}) {
        if (SameName(k, key)) return true;
      }
    }
    return SameName(s, "uCodeCRC") && SameName(k, rs.settings.ChecksumKey);
  });
}

}  // namespace

}  // namespace kova::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static const kova::test::TemporaryFolder folder;
  kova::settings::UseSettingsFolder(folder.path);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace kova::fuzz;
  if (size < 3) return 0;
  const char *section = kSections[data[0] % std::size(kSections)];
  const char *key = kKeys[data[1] % std::size(kKeys)];
  const size_t valueLength = std::min<size_t>(data[2], size - 3);
  const std::string_view value(reinterpret_cast<const char *>(data + 3), valueLength);
  const std::string text(reinterpret_cast<const char *>(data + 3 + valueLength),
                         size - 3 - valueLength);
  CheckSetValue(text, section, key, value);
  CheckSettingsFile(text);
  return 0;
}
