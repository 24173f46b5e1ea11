// The emulator core's functions, looked up by name in its library when the
// core starts the plugin, and what the plugin asks of the core's
// configuration and message log.
#include <dlfcn.h>

#include <cstdio>

#include "kova/mupen64plus.h"
#include "platform/core_host.h"
#include "platform/mupen64plus/core_functions.h"

namespace kova::platform::core {

namespace {

// Binds the plugin to the running core and keeps the result in one shared record. Connect fills
// that record from a table of looked-up functions, but only after every name is found and the
// interface versions match. The remaining calls read the record, and the OpenGL code uses the same
// one and keeps its videoStarted flag there. Without a connection, the queries return defaults,
// zero or empty strings, window calls do nothing, and messages go to standard error.
constexpr char kVideoSection[] = "Video-General";
// The output size and mode the plugin proposes until the user sets others.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// A missing name leaves function null. The problem text is written only while empty, so later
// misses cannot replace the first.
template <typename Function>
bool Find(void *library, const char *name, Function &function, std::string &problem) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && problem.empty()) problem = std::string("the core has no ") + name;
  return function != nullptr;
}

bool LookUp(void *library, CoreFunctions &f, std::string &problem) {
  // Every lookup runs so that the first missing name is the one reported.
  bool found = Find(library, "CoreGetAPIVersions", f.CoreGetAPIVersions, problem);
  found &= Find(library, "CoreDoCommand", f.CoreDoCommand, problem);
  found &= Find(library, "ConfigOpenSection", f.ConfigOpenSection, problem);
  found &= Find(library, "ConfigSetDefaultInt", f.ConfigSetDefaultInt, problem);
  found &= Find(library, "ConfigSetDefaultBool", f.ConfigSetDefaultBool, problem);
  found &= Find(library, "ConfigGetParamInt", f.ConfigGetParamInt, problem);
  found &= Find(library, "ConfigGetParamBool", f.ConfigGetParamBool, problem);
  found &= Find(library, "ConfigGetParamString", f.ConfigGetParamString, problem);
  found &= Find(library, "ConfigGetParameterType", f.ConfigGetParameterType, problem);
  found &= Find(library, "ConfigSetParameter", f.ConfigSetParameter, problem);
  found &= Find(library, "ConfigSaveSection", f.ConfigSaveSection, problem);
  found &= Find(library, "ConfigGetUserConfigPath", f.ConfigGetUserConfigPath, problem);
  found &= Find(library, "ConfigGetUserDataPath", f.ConfigGetUserDataPath, problem);
  found &= Find(library, "VidExt_Init", f.VidExt_Init, problem);
  found &= Find(library, "VidExt_Quit", f.VidExt_Quit, problem);
  found &= Find(library, "VidExt_SetVideoMode", f.VidExt_SetVideoMode, problem);
  found &= Find(library, "VidExt_SetCaption", f.VidExt_SetCaption, problem);
  found &= Find(library, "VidExt_ToggleFullScreen", f.VidExt_ToggleFullScreen, problem);
  found &= Find(library, "VidExt_GL_GetProcAddress", f.VidExt_GL_GetProcAddress, problem);
  found &= Find(library, "VidExt_GL_SetAttribute", f.VidExt_GL_SetAttribute, problem);
  found &= Find(library, "VidExt_GL_SwapBuffers", f.VidExt_GL_SwapBuffers, problem);
  // SDL comes with the core's library, when the core uses it.
  f.PumpEvents = reinterpret_cast<SdlPumpEvents>(dlsym(library, "SDL_PumpEvents"));
  f.HasEvent = reinterpret_cast<SdlHasEvent>(dlsym(library, "SDL_HasEvent"));
  return found;
}

// Versions carry the major number above bit 16, then one byte each for minor and patch: 0x020301
// gives 2, 3, 1. Only the major number has to match, and only for the two interfaces compared
// here.
bool CompatibleVersions(const CoreFunctions &f, std::string &problem) {
  int config = 0, debug = 0, vidext = 0, extra = 0;
  if (f.CoreGetAPIVersions(&config, &debug, &vidext, &extra) != KOVA_M64ERR_SUCCESS) {
    problem = "the core does not report its interface versions";
    return false;
  }
  char text[160];
  if ((config >> 16) != KOVA_M64_CONFIG_API_MAJOR) {
    std::snprintf(text, sizeof text, "configuration interface %d.%d.%d, expected %d.x",
                  (config >> 16) & 0xFFFF, (config >> 8) & 0xFF, config & 0xFF,
                  KOVA_M64_CONFIG_API_MAJOR);
    problem = text;
    return false;
  }
  if ((vidext >> 16) != KOVA_M64_VIDEXT_API_MAJOR) {
    std::snprintf(text, sizeof text, "video extension interface %d.%d.%d, expected %d.x",
                  (vidext >> 16) & 0xFFFF, (vidext >> 8) & 0xFF, vidext & 0xFF,
                  KOVA_M64_VIDEXT_API_MAJOR);
    problem = text;
    return false;
  }
  return true;
}

// Optional, unlike the lookups in LookUp: any failure gives 0 and the connection still succeeds.
int32_t AskCoreVersion(void *library) {
  auto getVersion = reinterpret_cast<KovaM64PluginGetVersion>(dlsym(library, "PluginGetVersion"));
  int type = 0;
  int version = 0;
  if (getVersion == nullptr ||
      getVersion(&type, &version, nullptr, nullptr, nullptr) != KOVA_M64ERR_SUCCESS ||
      type != KOVA_M64PLUGIN_CORE) {
    return 0;
  }
  return version;
}

// "/a" becomes "/a/" and "/a/" stays as it is. Null or empty stays empty, since a lone "/" would
// name the root folder.
std::string WithSeparator(const char *folder) {
  std::string text = folder != nullptr ? folder : "";
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

}  // namespace

Connection &TheCore() {
  static Connection connection;
  return connection;
}

bool Connect(void *coreLibrary, void *debugContext, DebugCallback debug, std::string &problem) {
  Connection &core = TheCore();
  core = {};
  // Find keeps existing text, so a leftover message would hide the name missing this time.
  problem.clear();
  // Filled locally first, so a failed attempt leaves the shared record in its cleared state.
  CoreFunctions functions;
  if (coreLibrary == nullptr) {
    problem = "no core library";
    return false;
  }
  // The order matters: CompatibleVersions calls through a pointer that LookUp must have found.
  if (!LookUp(coreLibrary, functions, problem) || !CompatibleVersions(functions, problem)) {
    return false;
  }
  core.functions = functions;
  core.debugContext = debugContext;
  core.debug = debug;
  core.version = AskCoreVersion(coreLibrary);
  core.connected = true;
  return true;
}

// Delete the OpenGL context before this: with the record cleared, DeleteGlRenderContext no longer
// calls VidExt_Quit.
void Disconnect() { TheCore() = {}; }

bool Connected() { return TheCore().connected; }

int32_t CoreVersion() { return TheCore().version; }

// Needs no connection: until Connect succeeds the callback is null and the line goes to standard
// error.
void DebugMessage(int level, const char *text) {
  const Connection &core = TheCore();
  if (core.debug != nullptr) {
    core.debug(core.debugContext, level, text);
  } else {
    std::fprintf(stderr, "%s\n", text);
  }
}

// Asks the core afresh on each call, so a changed setting shows at the next read.
VideoSettings ReadVideoSettings() {
  const Connection &core = TheCore();
  VideoSettings settings = {kDefaultWidth, kDefaultHeight, false};
  KovaM64Handle section = nullptr;
  if (!core.connected ||
      core.functions.ConfigOpenSection(kVideoSection, &section) != KOVA_M64ERR_SUCCESS) {
    return settings;
  }
  const CoreFunctions &f = core.functions;
  // Written into the user's configuration only where the keys are missing.
  f.ConfigSetDefaultBool(section, "Fullscreen", 0,
                         "Use fullscreen mode if True, or windowed mode if False");
  f.ConfigSetDefaultInt(section, "ScreenWidth", kDefaultWidth,
                        "Width of output window or fullscreen width");
  f.ConfigSetDefaultInt(section, "ScreenHeight", kDefaultHeight,
                        "Height of output window or fullscreen height");
  // Width and height are taken or refused as a pair: 1920 by 0 gives 640 by 480, while the
  // full-screen choice below is still read.
  const int width = f.ConfigGetParamInt(section, "ScreenWidth");
  const int height = f.ConfigGetParamInt(section, "ScreenHeight");
  // A size no window can have keeps the proposed one.
  if (width > 0 && height > 0 && width <= kMaxOutputSide && height <= kMaxOutputSide) {
    settings.width = width;
    settings.height = height;
  }
  settings.fullScreen = f.ConfigGetParamBool(section, "Fullscreen") != 0;
  return settings;
}

bool OpenPluginSection(const char *name) {
  Connection &core = TheCore();
  KovaM64Handle section = nullptr;
  if (!core.connected || core.functions.ConfigOpenSection(name, &section) != KOVA_M64ERR_SUCCESS ||
      section == nullptr) {
    return false;
  }
  core.pluginSection = section;
  core.pluginSectionName = name;
  return true;
}

ConfigParameter ReadPluginParameter(const char *key) {
  const Connection &core = TheCore();
  ConfigParameter parameter;
  int type = 0;
  // The type first: asking for a parameter the section lacks puts an error
  // in the core's log.
  if (core.pluginSection == nullptr || core.functions.ConfigGetParameterType(
                                           core.pluginSection, key, &type) != KOVA_M64ERR_SUCCESS) {
    return parameter;
  }
  const CoreFunctions &f = core.functions;
  switch (type) {
    case KOVA_M64TYPE_INT:
      parameter.kind = ConfigParameter::Kind::Number;
      parameter.number = f.ConfigGetParamInt(core.pluginSection, key);
      break;
    case KOVA_M64TYPE_BOOL:
      parameter.kind = ConfigParameter::Kind::Number;
      parameter.number = f.ConfigGetParamBool(core.pluginSection, key) != 0;
      break;
    default: {
      // Text, and a number with a fraction, as the core writes it.
      const char *text = f.ConfigGetParamString(core.pluginSection, key);
      parameter.kind = ConfigParameter::Kind::Text;
      parameter.text = text != nullptr ? text : "";
      break;
    }
  }
  return parameter;
}

void ProposePluginParameter(const char *key, bool boolean, int32_t value, const char *help) {
  const Connection &core = TheCore();
  if (core.pluginSection == nullptr) return;
  if (boolean) {
    core.functions.ConfigSetDefaultBool(core.pluginSection, key, value != 0, help);
  } else {
    core.functions.ConfigSetDefaultInt(core.pluginSection, key, value, help);
  }
}

void WritePluginParameter(const char *key, bool boolean, int32_t value) {
  const Connection &core = TheCore();
  if (core.pluginSection == nullptr) return;
  const int number = boolean ? value != 0 : value;
  core.functions.ConfigSetParameter(core.pluginSection, key,
                                    boolean ? KOVA_M64TYPE_BOOL : KOVA_M64TYPE_INT, &number);
}

bool SavePluginSection() {
  const Connection &core = TheCore();
  return core.pluginSection != nullptr &&
         core.functions.ConfigSaveSection(core.pluginSectionName.c_str()) == KOVA_M64ERR_SUCCESS;
}

std::string UserConfigFolder() {
  const Connection &core = TheCore();
  return core.connected ? WithSeparator(core.functions.ConfigGetUserConfigPath()) : std::string();
}

// ExecutableFolder falls back to the running program's folder when this is empty.
std::string UserDataFolder() {
  const Connection &core = TheCore();
  return core.connected ? WithSeparator(core.functions.ConfigGetUserDataPath()) : std::string();
}

// A stop reaches the core in one of two ways, and neither shows in its
// state while the plugin holds the emulation thread. A frontend's stop
// command only marks the processor loop to end, and the core reports
// "running" until that loop comes round, which it cannot while a task
// waits. SIGTERM, SIGINT and the window's close box become SDL's quit
// event, which the core reads only when it next polls its events, as it
// emulates between tasks. So both are asked: a state of "stopped", and a
// quit event in SDL's queue, looked at without being taken, so that the
// core finds it there and stops once the task returns.
bool StopRequested() {
  const Connection &core = TheCore();
  if (!core.connected) return false;
  const CoreFunctions &f = core.functions;
  int state = 0;
  if (f.CoreDoCommand(KOVA_M64CMD_CORE_STATE_QUERY, KOVA_M64CORE_EMU_STATE, &state) ==
          KOVA_M64ERR_SUCCESS &&
      state == KOVA_M64EMU_STOPPED) {
    return true;
  }
  if (f.PumpEvents == nullptr || f.HasEvent == nullptr) return false;
  // Turns a signal SDL has caught into its quit event; other events wait in
  // the queue for the core as they would have.
  f.PumpEvents();
  return f.HasEvent(kSdlQuit) != 0;
}

// A caption given before OpenGlDevice has started the video extension is dropped, not kept for
// later.
void SetWindowCaption(const char *caption) {
  const Connection &core = TheCore();
  if (core.connected && core.videoStarted) core.functions.VidExt_SetCaption(caption);
}

void ToggleFullScreen() {
  const Connection &core = TheCore();
  if (core.connected) core.functions.VidExt_ToggleFullScreen();
}

}  // namespace kova::platform::core
