#include "settings/host_options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "core/render_state.h"
#include "settings/ini.h"
#include "settings/plugin_name.h"
#include "settings/settings_file.h"

namespace kova::settings {

using enum OptionType;

// One row per option, one line each: key, type, default, range, live copy,
// help text.
const HostOption kHostOptions[7] = {
    // clang-format off
    {"RenderResolution", Choice, kRenderWindow, kRenderSquare, kRenderConsoleFourfold, &HostOptionValues::RenderResolution, "Size of the render targets: 0 = 1024 x 1024 (the classic size), 1 = the window's picture area, 2 to 5 = 1x to 4x the console's resolution"},
    {"TextureCacheMB", Quantity, kDefaultTextureCacheMB, 16, 65536, &HostOptionValues::TextureCacheMB, "Mebibytes of textures kept before those used least recently are freed (16 to 65536)"},
    {"DumpTexture", Boolean, 0, 0, 1, &HostOptionValues::DumpTexture, "Write every texture and tile decoded as a bitmap with a description, into the user data folder"},
    {"VRMLOutput", Boolean, 0, 0, 1, &HostOptionValues::VRMLOutput, "Turned on, the next frame is exported as a VRML97 world with its textures into the user data folder's VRML folder"},
    {"CaptureFrames", Quantity, 0, 0, kMaxCaptureFrames, &HostOptionValues::CaptureFrames, "Capture the graphics tasks of the next n frames (1 to 600) as a scene file in the user data folder's Captures folder; set back to 0 once written"},
    {"FogEmulation", Boolean, 0, 0, 1, &HostOptionValues::FogEmulation, "Draw fog where the game asks for it, for cartridges whose section of kova_ogl.ini does not set FogEmulation"},
    {"FrameBuffer", Boolean, 0, 0, 1, &HostOptionValues::FrameBuffer, "Write finished colour images back into the console's memory, for cartridges whose section of kova_ogl.ini does not set FrameBuffer"},
    // clang-format on
};

namespace {

constexpr size_t kOptionCount = std::size(kHostOptions);

struct StoreState {
  const OptionStore *store = nullptr;
  // The problem last reported for each option: the log says each bad value
  // once, not at every task.
  std::optional<std::string> reported[kOptionCount];
  // Each option as the host's file holds it, as far as the plugin knows:
  // found at the start or saved since. The plugin's saves write its own
  // changes only; a value the player gave for one run (mupen64plus's --set
  // with --nosaveoptions) stays out of the file.
  StoredOption inFile[kOptionCount];
};

StoreState &State() {
  static StoreState state;
  return state;
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameWord(std::string_view text, std::string_view word) {
  return std::equal(text.begin(), text.end(), word.begin(), word.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// An optional sign and decimal digits, blanks around them; a number beyond
// 64 bits counts as the nearer 64-bit end.
std::optional<int64_t> WholeNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int64_t value = 0;
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || stop != end) return std::nullopt;
  if (error == std::errc::result_out_of_range) return text[0] == '-' ? INT64_MIN : INT64_MAX;
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::string Shown(const HostOption &option, int32_t value) {
  if (option.type == Boolean) return value != 0 ? "True" : "False";
  return std::to_string(value);
}

// The value an option takes from what the section holds, and what is wrong
// with that, empty when nothing is.
struct Checked {
  int32_t value;
  std::string problem;
};

Checked Check(const HostOption &option, const StoredOption &stored) {
  using Kind = StoredOption::Kind;
  // Only a front-end deleting it at run time takes a parameter away.
  if (stored.kind == Kind::Missing) return {option.defaultValue, {}};
  std::optional<int64_t> number;
  if (stored.kind == Kind::Number) {
    number = stored.number;
  } else if (option.type == Boolean && SameWord(Trimmed(stored.text), "true")) {
    number = 1;
  } else if (option.type == Boolean && SameWord(Trimmed(stored.text), "false")) {
    number = 0;
  } else {
    number = WholeNumber(stored.text);
  }
  const std::string given =
      stored.kind == Kind::Text ? "\"" + stored.text + "\"" : std::to_string(stored.number);
  const std::string byDefault = std::string("the default ") + Shown(option, option.defaultValue);
  if (!number) {
    const char *what =
        option.type == Boolean ? " is neither True nor False" : " is not a whole number";
    return {option.defaultValue, given + what + ": " + byDefault};
  }
  if (option.type == Boolean) return {*number != 0, {}};
  if (*number >= option.low && *number <= option.high) return {static_cast<int32_t>(*number), {}};
  const std::string range = std::to_string(option.low) + " to " + std::to_string(option.high);
  if (option.type == Choice) {
    return {option.defaultValue, given + " is not one of " + range + ": " + byDefault};
  }
  const int32_t nearer = *number < option.low ? option.low : option.high;
  return {nearer, given + " is outside " + range + ": " + std::to_string(nearer)};
}

void Report(const std::string &text) {
  const std::string line = std::string(PluginName()) + ": " + text;
  State().store->report(line.c_str());
}

void ReportOnce(size_t row, const Checked &checked) {
  std::optional<std::string> &reported = State().reported[row];
  if (checked.problem.empty()) {
    reported.reset();
    return;
  }
  if (reported == checked.problem) return;
  reported = checked.problem;
  const std::string text = std::string("[") + State().store->section + "] " + kHostOptions[row].key;
  Report(text + " = " + checked.problem + " is used instead");
}

// Saves the section with the options of the rows given as they are now and
// every other option as the file had it; those others keep their values
// afterwards. Only numbers can be put back: a text another program set
// since the start is saved with the rest.
void SaveRows(const bool (&own)[kOptionCount]) {
  using Kind = StoredOption::Kind;
  StoreState &state = State();
  const OptionStore &store = *state.store;
  std::optional<int32_t> forThisRun[kOptionCount];
  for (size_t row = 0; row < kOptionCount; ++row) {
    const HostOption &option = kHostOptions[row];
    const StoredOption now = store.read(option.key);
    const StoredOption &before = state.inFile[row];
    if (own[row] || now.kind != Kind::Number || before.kind != Kind::Number ||
        now.number == before.number) {
      continue;
    }
    forThisRun[row] = now.number;
    store.write(option.key, option.type == Boolean, before.number);
  }
  if (!store.save()) {
    Report(std::string("cannot save [") + store.section +
           "] into the emulator's configuration file");
  }
  for (size_t row = 0; row < kOptionCount; ++row) {
    const HostOption &option = kHostOptions[row];
    if (forThisRun[row]) {
      store.write(option.key, option.type == Boolean, *forThisRun[row]);
    } else {
      state.inFile[row] = store.read(option.key);
    }
  }
}

// A player's earlier choice in kova_ogl.ini's [Configuration], or the default.
int32_t EarlierValue(const Document &file, const HostOption &option) {
  const std::optional<std::string_view> text = Find(file, kConfigurationSection, option.key);
  if (!text) return option.defaultValue;
  const int32_t value = ParseInteger(*text, option.defaultValue);
  return option.type == Boolean ? value != 0 : value;
}

}  // namespace

void UseOptionStore(const OptionStore *store) {
  StoreState &state = State();
  state = {};
  state.store = store;
  if (store == nullptr) return;
  std::optional<Document> file;
  bool missing = false;
  bool all[kOptionCount];
  std::fill(std::begin(all), std::end(all), true);
  for (const HostOption &option : kHostOptions) {
    const bool boolean = option.type == Boolean;
    const StoredOption stored = store->read(option.key);
    if (stored.kind == StoredOption::Kind::Missing) {
      if (!file) file = ReadSettingsFileNow();
      store->propose(option.key, boolean, EarlierValue(*file, option), option.help);
      missing = true;
      continue;
    }
    // A parameter set before the plugin made it (by a front-end, or
    // mupen64plus's --set on a first run) gets its help text.
    store->propose(option.key, boolean, option.defaultValue, option.help);
    // Such a parameter, and one written in quotes, is text; a good value is
    // stored with the option's own type, as front-ends show such options.
    if (stored.kind == StoredOption::Kind::Text) {
      const Checked checked = Check(option, stored);
      if (checked.problem.empty()) store->write(option.key, boolean, checked.value);
    }
  }
  for (size_t row = 0; row < kOptionCount; ++row) {
    state.inFile[row] = store->read(kHostOptions[row].key);
  }
  if (missing) SaveRows(all);
}

bool HasOptionStore() { return State().store != nullptr; }

HostOptionValues ReadHostOptions() {
  HostOptionValues values = {};
  const OptionStore *store = State().store;
  for (size_t row = 0; row < kOptionCount; ++row) {
    const HostOption &option = kHostOptions[row];
    if (store == nullptr) {
      values.*option.value = option.defaultValue;
      continue;
    }
    const Checked checked = Check(option, store->read(option.key));
    values.*option.value = checked.value;
    ReportOnce(row, checked);
  }
  return values;
}

void WriteHostOptions(std::initializer_list<std::pair<const char *, int32_t>> values) {
  const OptionStore *store = State().store;
  if (store == nullptr) return;
  bool own[kOptionCount] = {};
  for (const auto &[key, value] : values) {
    for (size_t row = 0; row < kOptionCount; ++row) {
      const HostOption &option = kHostOptions[row];
      if (std::string_view(option.key) != key) continue;
      const bool boolean = option.type == Boolean;
      store->write(option.key, boolean, boolean ? value != 0 : value);
      own[row] = true;
    }
  }
  SaveRows(own);
}

}  // namespace kova::settings
