#include "settings/settings_file.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "core/render_state.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "settings/host_options.h"
#include "settings/identify.h"
#include "settings/ini.h"
#include "settings/plugin_name.h"

namespace kova::settings {

const char *const kWindowModeNames[9] = {
    "320x240", "400x300",  "480x360",   "640x480",   "800x600",
    "960x720", "1024x768", "1400x1050", "1600x1200",
};

const char *const kRenderResolutionNames[kRenderResolutionCount] = {
    "1024 x 1024",           "Window size",           "Console resolution 1x",
    "Console resolution 2x", "Console resolution 3x", "Console resolution 4x",
};

namespace {

// A file whose time has not moved is trusted to be unchanged only if that
// time was already this old when the file was parsed: an edit within the
// same tick of a coarse file-system clock keeps the time, and often the
// size, of the text that was parsed.
constexpr int64_t kSettledAge = 2'000'000'000;  // 2 s in nanoseconds

// Test programs keep their settings in a folder of their own. Outside
// RenderState so that a reset never sends them back to the library's folder.
std::string &FolderOverride() {
  static std::string folder;
  return folder;
}

ParsedFile &LastParse() { return rt.settings.LastParse; }

// A render resolution that is none of the six is the build's default: the
// dialog's list has nothing else to show, and the targets no other size.
int32_t ReadRenderResolution(const Document &file) {
  const int32_t fallback = platform::DefaultRenderResolution();
  const int32_t value = ReadInteger(file, kConfigurationSection, "RenderResolution", fallback);
  return value >= 0 && value < kRenderResolutionCount ? value : fallback;
}

GlobalOptions LookUpGlobalOptions(const Document &file) {
  return {ReadInteger(file, kConfigurationSection, "WindowModeNo", 0),
          ReadInteger(file, kConfigurationSection, "FullScreenNo", 0),
          ReadInteger(file, kConfigurationSection, "DumpTexture", 0) != 0,
          ReadInteger(file, kConfigurationSection, "VRMLOutput", 0) != 0,
          ReadRenderResolution(file)};
}

void ApplyGlobalOptions(const GlobalOptions &options) {
  SettingsState &s = rs.settings;
  s.WindowModeNo = options.windowMode;
  s.FullScreenNo = options.fullScreen;
  s.DumpTexture = options.dumpTexture;
  s.VRMLOutput = options.vrml;
  s.RenderResolution = options.renderResolution;
}

TaskValues &LastTaskValues() { return rt.settings.LastTaskValues; }

LearntFamily &LastLearntFamily() { return rt.settings.LastLearntFamily; }

// The whole text; empty for a missing file, nothing for one that exists but
// cannot be read to its end (no permission, a folder, a read error).
std::optional<std::string> ReadFileText(const std::string &path) {
  std::string text;
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (platform::StampFile(path).exists) return std::nullopt;
    return text;
  }
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool complete = std::ferror(file) == 0;
  std::fclose(file);
  if (!complete) return std::nullopt;
  return text;
}

WriteRefusal &LastRefusal() { return rt.settings.LastRefusal; }

std::string FolderOf(const std::string &path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string(".") : path.substr(0, separator + 1);
}

bool StillRefused(const std::string &path) {
  const WriteRefusal &refusal = LastRefusal();
  return refusal.active && refusal.path == path && platform::StampFile(path) == refusal.file &&
         platform::StampFile(FolderOf(path)) == refusal.folder;
}

// The file is replaced whole, never rewritten in place, so that a kill at any
// moment leaves the old settings or the new ones. A failure is said once
// with the path and the reason; the live values still apply to the task.
void WriteFileText(const std::string &path, const std::string &text) {
  std::string reason;
  if (platform::ReplaceFileContents(path, text.data(), text.size(), reason)) {
    LastRefusal().active = false;
    return;
  }
  LastRefusal() = {true, path, reason, platform::StampFile(path),
                   platform::StampFile(FolderOf(path))};
  const std::string notice = std::string(PluginName()) + ": cannot write the settings file " +
                             path + " (" + reason +
                             "); no further tries until the file or its folder changes";
  platform::LogNotice(notice.c_str());
}

Document ReadFresh() { return Parse(ReadFileText(SettingsPath()).value_or("")); }

const Document &ReadCached() {
  ParsedFile &parsed = LastParse();
  std::string path = SettingsPath();
  const int64_t now = platform::FileClockNow();
  const platform::FileStamp stamp = platform::StampFile(path);
  // The time and size only: a hand edit that keeps both is what the
  // settled age guards against.
  if (parsed.trusted && stamp.exists == parsed.stamp.exists &&
      stamp.modified == parsed.stamp.modified && stamp.size == parsed.stamp.size &&
      path == parsed.path) {
    return parsed.document;
  }
  parsed.document = Parse(stamp.exists ? ReadFileText(path).value_or("") : std::string());
  ++parsed.number;
  parsed.trusted = !stamp.exists || stamp.modified < now - kSettledAge;
  parsed.stamp = stamp;
  parsed.path = std::move(path);
  return parsed.document;
}

struct KeyValue {
  const char *key;
  std::string value;
};

// Writes several keys of one section with a single rewrite of the file. A
// file that exists but cannot be read is left alone: rewriting it from
// nothing would lose every key it holds.
void WriteKeys(const char *section, std::initializer_list<KeyValue> keys) {
  const std::string path = SettingsPath();
  if (StillRefused(path)) return;
  const std::optional<std::string> original = ReadFileText(path);
  if (!original) return;
  std::string text = *original;
  for (const KeyValue &entry : keys) SetValue(text, section, entry.key, entry.value);
  if (text != *original) WriteFileText(path, text);
}

std::optional<uint32_t> CartridgeFlagInFile(const Document &file, const char *key) {
  const std::optional<std::string_view> text = Find(file, rs.settings.SectionName, key);
  if (!text) return std::nullopt;
  return ParseInteger(*text, 0) != 0;
}

// The global options of the host's configuration over the file's.
void ApplyHostOptions(const HostOptionValues &options) {
  SettingsState &s = rs.settings;
  s.RenderResolution = options.RenderResolution;
  s.TextureCacheMB = options.TextureCacheMB;
  s.DumpTexture = options.DumpTexture != 0;
  s.VRMLOutput = options.VRMLOutput != 0;
  s.CaptureFrames = options.CaptureFrames;
}

std::string Decimal(int32_t value) { return std::to_string(value); }
// Per-cartridge booleans are written -1 and 0, global ones 1 and 0; both
// read back as on when nonzero.
std::string CartridgeFlag(int32_t on) { return on != 0 ? "-1" : "0"; }
std::string GlobalFlag(uint32_t on) { return on != 0 ? "1" : "0"; }

std::string CurrentInternalName() {
  char name[sizeof rs.settings.HeaderCopy + 1];
  InternalName(name, sizeof name);
  return name;
}

// The fog option at a task: the dialog's choice while the file holds what
// it held when the choice was made, else the file's own value. A choice the
// file has moved past is dropped, so that it cannot come back should the
// file return to its old value.
uint32_t LiveFogEmulation(uint32_t inFile) {
  SettingsState &s = rs.settings;
  std::atomic_ref<uint32_t> choice(s.FogEmulationChoice);
  uint32_t made = choice.load(std::memory_order_relaxed);
  const uint32_t fileAtChoice = (made & kFogChoiceFileOn) != 0;
  if (made != 0 && fileAtChoice != inFile && choice.compare_exchange_strong(made, 0)) made = 0;
  std::atomic_ref<uint32_t>(s.FogEmulationInFile).store(inFile, std::memory_order_relaxed);
  return made != 0 ? (made & kFogChoiceOn) != 0 : inFile;
}

// The user's own save tries again whatever failed before, and a failure is
// shown to the user who asked for it, where a message box can be.
void BeginUserSave() { LastRefusal().active = false; }

void EndUserSave() {
  const WriteRefusal &refusal = LastRefusal();
  if (!refusal.active || !platform::HasDialogs()) return;
  const std::string text = "Cannot write the settings file " + refusal.path + "\n(" +
                           refusal.reason + ")\nThe choices were not saved.";
  platform::ShowMessage(rs.dialog.Window, text.c_str(), PluginName(), platform::MessageButtons::Ok,
                        platform::MessageIcon::Warning);
}

void WriteConfiguration() {
  const SettingsState &s = rs.settings;
  if (HasOptionStore()) {
    WriteKeys(kConfigurationSection, {{"WindowModeNo", Decimal(s.WindowModeNo)},
                                      {"FullScreenNo", Decimal(s.FullScreenNo)}});
    WriteHostOptions({{"DumpTexture", s.DumpTexture != 0},
                      {"VRMLOutput", s.VRMLOutput != 0},
                      {"RenderResolution", s.RenderResolution}});
    return;
  }
  WriteKeys(kConfigurationSection, {{"WindowModeNo", Decimal(s.WindowModeNo)},
                                    {"FullScreenNo", Decimal(s.FullScreenNo)},
                                    {"DumpTexture", GlobalFlag(s.DumpTexture)},
                                    {"VRMLOutput", GlobalFlag(s.VRMLOutput)},
                                    {"RenderResolution", Decimal(s.RenderResolution)}});
}

}  // namespace

std::string SettingsPath() {
  const std::string &folder = FolderOverride();
  return (folder.empty() ? platform::LibraryFolder() : folder) + kSettingsFileName;
}

void UseSettingsFolder(const std::string &folder) {
  LastRefusal() = {};
  FolderOverride() = folder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') FolderOverride() += '/';
}

void ReadAllSettings() {
  const Document &file = ReadCached();
  SettingsState &s = rs.settings;
  // Every task reads the file; looking its keys up again is needed only
  // when it was parsed again or the cartridge's section is another.
  TaskValues &values = LastTaskValues();
  if (values.parse != LastParse().number || values.section != s.SectionName) {
    values.parse = LastParse().number;
    values.section = s.SectionName;
    values.family = ReadInteger(file, s.SectionName, "UCode", -1);
    values.frameBuffer = CartridgeFlagInFile(file, "FrameBuffer");
    values.fogEmulation = CartridgeFlagInFile(file, "FogEmulation");
    values.forceDepth = ReadInteger(file, s.SectionName, "ForceDepth", 0) != 0;
    ReadText(file, s.SectionName, "Comments", "", values.comments, sizeof values.comments);
    values.options = LookUpGlobalOptions(file);
    values.captureFrames = ReadInteger(file, kConfigurationSection, kCaptureFramesKey, 0);
    values.textureCacheMB =
        ReadInteger(file, kConfigurationSection, "TextureCacheMB", kDefaultTextureCacheMB);
  }
  // The host's parameters are read at every task (each costs a lookup)
  // and hold over what the file says.
  const bool inHost = HasOptionStore();
  const HostOptionValues host = inHost ? ReadHostOptions() : HostOptionValues{};
  s.MicrocodeFamily = values.family;
  s.FrameBuffer = values.frameBuffer.value_or(host.FrameBuffer != 0);
  s.FogEmulation = LiveFogEmulation(values.fogEmulation.value_or(host.FogEmulation != 0));
  s.ForceDepth = values.forceDepth;
  std::memcpy(s.Comments, values.comments, sizeof s.Comments);
  ApplyGlobalOptions(values.options);
  // Read by the emulation thread only: the dialog's reads leave it alone.
  s.CaptureFrames = values.captureFrames;
  s.TextureCacheMB = values.textureCacheMB;
  if (inHost) ApplyHostOptions(host);
}

void ChooseFogEmulation(bool on) {
  SettingsState &s = rs.settings;
  const uint32_t inFile =
      std::atomic_ref<uint32_t>(s.FogEmulationInFile).load(std::memory_order_relaxed);
  const uint32_t choice =
      kFogChoiceMade | (on ? kFogChoiceOn : 0u) | (inFile != 0 ? kFogChoiceFileOn : 0u);
  std::atomic_ref<uint32_t>(s.FogEmulationChoice).store(choice, std::memory_order_relaxed);
  std::atomic_ref<uint32_t>(s.FogEmulation).store(on ? 1u : 0u, std::memory_order_relaxed);
}

void ForgetFogEmulationChoice() {
  std::atomic_ref<uint32_t>(rs.settings.FogEmulationChoice).store(0, std::memory_order_relaxed);
}

int32_t ReadCartridgeFamily() {
  return ReadInteger(ReadCached(), rs.settings.SectionName, "UCode", -1);
}

int32_t ReadLearntFamily() {
  const Document &file = ReadCached();
  LearntFamily &learnt = LastLearntFamily();
  if (learnt.parse != LastParse().number || learnt.key != rs.settings.ChecksumKey) {
    learnt.parse = LastParse().number;
    learnt.key = rs.settings.ChecksumKey;
    learnt.family = ReadInteger(file, kChecksumSection, rs.settings.ChecksumKey, -1);
  }
  return learnt.family;
}

int32_t ReadWindowMode() {
  rs.settings.WindowModeNo = ReadInteger(ReadFresh(), kConfigurationSection, "WindowModeNo", 0);
  return rs.settings.WindowModeNo;
}

void ReadGlobalOptions() {
  GlobalOptions options = LookUpGlobalOptions(ReadFresh());
  if (HasOptionStore()) {
    const HostOptionValues host = ReadHostOptions();
    options.dumpTexture = host.DumpTexture != 0;
    options.vrml = host.VRMLOutput != 0;
    options.renderResolution = host.RenderResolution;
  }
  ApplyGlobalOptions(options);
}

Document ReadSettingsFileNow() { return ReadFresh(); }

void WriteSetting(const char *section, const char *key, const std::string &value) {
  WriteKeys(section, {{key, value}});
}

void WriteGlobalOption(const char *key, int32_t value) {
  if (HasOptionStore()) return WriteHostOptions({{key, value}});
  WriteSetting(kConfigurationSection, key, Decimal(value));
}

void WriteNewCartridge() {
  // The host's FogEmulation and FrameBuffer are the values of cartridges
  // whose section sets none: a new section leaves them to it.
  if (HasOptionStore()) {
    WriteKeys(rs.settings.SectionName,
              {{"Internal Name", CurrentInternalName()}, {"UCode", "-1"}, {"ForceDepth", "0"}});
    return;
  }
  WriteKeys(rs.settings.SectionName, {{"Internal Name", CurrentInternalName()},
                                      {"UCode", "-1"},
                                      {"FrameBuffer", "0"},
                                      {"FogEmulation", "0"},
                                      {"ForceDepth", "0"}});
}

void LearnChecksum() {
  WriteKeys(kChecksumSection, {{rs.settings.ChecksumKey, Decimal(rs.settings.MicrocodeFamily)}});
}

void SavePrompt(int32_t family) {
  if (!rs.settings.SavePending) return;
  const platform::MessageAnswer answer = platform::ShowMessage(
      rs.dialog.Window, "Do ya want to Save your selected uCode ??", settings::PluginName(),
      platform::MessageButtons::YesNo, platform::MessageIcon::Question);
  if (answer == platform::MessageAnswer::Yes) SaveSelection(family);
}

void SaveSelection(int32_t family) {
  rs.settings.ForceDepth = rs.dialog.PendingForceDepth != 0;
  rs.settings.SavePending = 0;
  BeginUserSave();
  WriteConfiguration();
  // The section of the cartridge the host has open, even when no task has
  // run since it was opened.
  CopyCartridgeHeader();
  const DialogState &d = rs.dialog;
  WriteKeys(rs.settings.SectionName, {{"Internal Name", CurrentInternalName()},
                                      {"UCode", Decimal(family)},
                                      {"FrameBuffer", CartridgeFlag(d.PendingFrameBuffer)},
                                      {"FogEmulation", CartridgeFlag(d.PendingFogEmulation)},
                                      {"ForceDepth", CartridgeFlag(d.PendingForceDepth)},
                                      {"Comments", rs.settings.Comments}});
  EndUserSave();
}

void SaveGlobalOptions() {
  SettingsState &s = rs.settings;
  const DialogState &d = rs.dialog;
  s.DumpTexture = d.PendingDumpTexture != 0;
  s.WindowModeNo = d.PendingWindowModeNo;
  s.FullScreenNo = d.PendingFullScreenNo;
  s.VRMLOutput = d.PendingVRMLOutput != 0;
  s.RenderResolution = d.PendingRenderResolution;
  s.SavePending = 0;
  BeginUserSave();
  WriteConfiguration();
  EndUserSave();
}

}  // namespace kova::settings
