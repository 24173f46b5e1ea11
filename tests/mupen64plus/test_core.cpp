/*
 * Stands in for a mupen64plus core inside the test program: it exports the core's C functions, so
 * a plugin that looks them up by name gets these. Almost everything they learn or count lands in
 * the one object TheTestCore() returns, where a test can prepare values beforehand and inspect
 * them afterwards. Video calls are backed by a real offscreen EGL context, which needs VidExt_Init
 * first, then any GL attributes, then VidExt_SetVideoMode. ResetTestCore puts all of this back to
 * a known start, and only the message list is guarded by a lock.
 */
#include "test_core.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "kova/mupen64plus.h"

namespace kova::test::core {

namespace {

// The interface versions of the core these tests stand for (2.5.9).
constexpr int kCoreVersion = 0x020509;
// Packed like the version above, one byte for each part: 0x020301 reads as 2.3.1.
constexpr int kConfigApiVersion = 0x020301;
constexpr int kDebugApiVersion = 0x020001;
constexpr int kVidExtApiVersion = 0x030300;

// The EGL objects behind the plugin's video output. The defaults are EGL's own "none" values, and
// the code below tests for them to tell what exists.
struct Window {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};

// One window for the whole program. Its display, once opened, is kept for later windows, while
// surface and context are replaced with each one.
Window window;

// Opens Mesa's surfaceless platform, which needs no window system, so the tests can run without a
// screen. Each failure comes back as EGL_NO_DISPLAY, so callers have one value to check.
EGLDisplay OpenDisplay() {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // The function belongs to an EGL extension and has to be looked up at run time; the lookup can
  // give null.
  if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    return EGL_NO_DISPLAY;
  }
  return display;
}

// Reads what VidExt_GL_SetAttribute recorded. The fallback applies only to an attribute that was
// never set: one set to 0 gives 0.
int Attribute(int name, int fallback) {
  const auto &attributes = TheTestCore().glAttributes;
  const auto found = attributes.find(name);
  return found == attributes.end() ? fallback : found->second;
}

// Releases surface and context but leaves the display initialized for the next OpenWindow. Calling
// it twice, or before a window was opened, does no harm, because the handles are reset and
// checked.
void CloseWindow() {
  if (window.display == EGL_NO_DISPLAY) return;
  // Unbind first: EGL puts off destroying a context or surface for as long as it is current on a
  // thread.
  eglMakeCurrent(window.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (window.context != EGL_NO_CONTEXT) eglDestroyContext(window.display, window.context);
  if (window.surface != EGL_NO_SURFACE) eglDestroySurface(window.display, window.surface);
  window.context = EGL_NO_CONTEXT;
  window.surface = EGL_NO_SURFACE;
}

// The window the plugin asked for, with the buffers its attributes name.
bool OpenWindow(int width, int height) {
  // A second video mode replaces the first, so GL objects the plugin made in the old context are
  // gone afterwards.
  CloseWindow();
  if (window.display == EGL_NO_DISPLAY) window.display = OpenDisplay();
  if (window.display == EGL_NO_DISPLAY) return false;
  // Bits for each colour channel, as a minimum EGL must meet: a buffer size of 32 or unset asks
  // for 8, while 16 or 24 asks for 5.
  const int bits = Attribute(KOVA_M64P_GL_BUFFER_SIZE, 32) >= 32 ? 8 : 5;
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_RED_SIZE,
                               bits,
                               EGL_GREEN_SIZE,
                               bits,
                               EGL_BLUE_SIZE,
                               bits,
                               EGL_DEPTH_SIZE,
                               Attribute(KOVA_M64P_GL_DEPTH_SIZE, 16),
                               EGL_NONE};
  EGLint count = 0;
  // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
  if (!eglChooseConfig(window.display, attributes, &window.config, 1, &count) || count < 1) {
    return false;
  }
  const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  window.surface = eglCreatePbufferSurface(window.display, window.config, size);
  // The API must be bound before eglCreateContext, which makes a context for the bound API, and
  // EGL's default is OpenGL ES. On a failure here the surface stays in window, where the next
  // CloseWindow frees it.
  if (window.surface == EGL_NO_SURFACE || !eglBindAPI(EGL_OPENGL_API)) return false;
  // Compatibility is chosen when the plugin asks for it or sets no profile. Any other value leads
  // to the core profile.
  const EGLint profile =
      Attribute(KOVA_M64P_GL_CONTEXT_PROFILE_MASK, KOVA_M64P_GL_CONTEXT_PROFILE_COMPATIBILITY) ==
              KOVA_M64P_GL_CONTEXT_PROFILE_COMPATIBILITY
          ? EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT
          : EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT;
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, profile, EGL_NONE};
  window.context =
      eglCreateContext(window.display, window.config, EGL_NO_CONTEXT, contextAttributes);
  // The context becomes current on the calling thread only, so the plugin has to draw from the
  // thread that set the video mode.
  return window.context != EGL_NO_CONTEXT &&
         eglMakeCurrent(window.display, window.surface, window.surface, window.context);
}

}  // namespace

// A parameter held as text, which the getters below convert when it is read as a number or
// boolean.
Parameter TextParameter(const std::string &text) {
  Parameter parameter;
  parameter.type = KOVA_M64TYPE_STRING;
  parameter.text = text;
  return parameter;
}

Parameter BoolParameter(bool on) {
  Parameter parameter(on ? 1 : 0);
  parameter.type = KOVA_M64TYPE_BOOL;
  return parameter;
}

// Built on first use, so it is ready no matter which exported function or test helper runs first.
TestCore &TheTestCore() {
  static TestCore core;
  return core;
}

// Clearing config destroys the sections, so handles from an earlier ConfigOpenSection dangle after
// this call and must be opened again. The same folder serves for both configuration and data.
void ResetTestCore(const std::string &folder) {
  CloseWindow();
  TestCore &core = TheTestCore();
  core.configFolder = folder;
  core.dataFolder = folder;
  core.config.clear();
  core.saved.clear();
  core.saves.clear();
  core.glAttributes.clear();
  core.inits = core.quits = core.swaps = core.toggles = 0;
  core.videoActive = false;
  core.videoWidth = core.videoHeight = core.videoMode = core.videoFlags = 0;
  core.caption.clear();
  core.emulationState = KOVA_M64EMU_RUNNING;
  core.stateQueries = 0;
  // Messages may arrive from another thread through DebugCallback, hence the lock. The fields
  // above are reset without one, so nothing else should be using the core meanwhile.
  std::lock_guard<std::mutex> lock(core.messageLock);
  core.messages.clear();
}

// Stores the message and wakes the waiters in WaitForMessage. A null message is stored as empty
// text.
void DebugCallback(void *, int level, const char *message) {
  TestCore &core = TheTestCore();
  {
    std::lock_guard<std::mutex> lock(core.messageLock);
    core.messages.push_back({level, message != nullptr ? message : ""});
  }
  // Notified after the lock is released, so a woken waiter can take it at once.
  core.messageAdded.notify_all();
}

// Looks through all messages since the last reset, including those that came before the call, and
// returns false if none matches in time. The lock is held while matches runs, so matches must not
// call MessagesSoFar or DebugCallback, which take the same lock.
bool WaitForMessage(bool (*matches)(const Message &), std::chrono::milliseconds timeout) {
  TestCore &core = TheTestCore();
  std::unique_lock<std::mutex> lock(core.messageLock);
  return core.messageAdded.wait_for(lock, timeout, [&] {
    return std::any_of(core.messages.begin(), core.messages.end(), matches);
  });
}

// Returns a copy made under the lock, so the caller can go through it while more messages arrive.
std::vector<Message> MessagesSoFar() {
  TestCore &core = TheTestCore();
  std::lock_guard<std::mutex> lock(core.messageLock);
  return core.messages;
}

}  // namespace kova::test::core

using kova::test::core::TheTestCore;

// The core's functions, found by name in this program.
extern "C" {

// Each output pointer is optional: a caller passes null for what it does not need.
__attribute__((visibility("default"))) KovaM64Error PluginGetVersion(int *type, int *version,
                                                                     int *apiVersion,
                                                                     const char **name,
                                                                     int *capabilities) {
  if (type != nullptr) *type = KOVA_M64PLUGIN_CORE;
  if (version != nullptr) *version = kova::test::core::kCoreVersion;
  if (apiVersion != nullptr) *apiVersion = 0x020001;
  if (name != nullptr) *name = "KOVA test core";
  if (capabilities != nullptr) *capabilities = 0;
  return KOVA_M64ERR_SUCCESS;
}

__attribute__((visibility("default"))) KovaM64Error CoreGetAPIVersions(int *config, int *debug,
                                                                       int *vidext, int *extra) {
  if (config != nullptr) *config = kova::test::core::kConfigApiVersion;
  if (debug != nullptr) *debug = kova::test::core::kDebugApiVersion;
  if (vidext != nullptr) *vidext = kova::test::core::kVidExtApiVersion;
  if (extra != nullptr) *extra = 0;
  return KOVA_M64ERR_SUCCESS;
}

// Of the core's commands only the state query: the emulation state.
__attribute__((visibility("default"))) KovaM64Error CoreDoCommand(int command, int paramInt,
                                                                  void *paramPtr) {
  if (command != KOVA_M64CMD_CORE_STATE_QUERY) return KOVA_M64ERR_UNSUPPORTED;
  if (paramInt != KOVA_M64CORE_EMU_STATE) return KOVA_M64ERR_INPUT_INVALID;
  if (paramPtr == nullptr) return KOVA_M64ERR_INPUT_ASSERT;
  // Counts only answered queries; the refusals above return before this.
  TheTestCore().stateQueries++;
  *static_cast<int *>(paramPtr) = TheTestCore().emulationState;
  return KOVA_M64ERR_SUCCESS;
}

// Opens the section, creating an empty one if the name is new. Opening the same name again gives
// the same handle.
__attribute__((visibility("default"))) KovaM64Error ConfigOpenSection(const char *name,
                                                                      KovaM64Handle *section) {
  if (name == nullptr || section == nullptr) return KOVA_M64ERR_INPUT_ASSERT;
  // std::map keeps its elements where they are: the address is the handle.
  *section = &TheTestCore().config[name];
  return KOVA_M64ERR_SUCCESS;
}

namespace {

using kova::test::core::Parameter;

// Undoes the conversion to a handle in ConfigOpenSection. Nothing is checked here, so callers rule
// out null first.
kova::test::core::Section *SectionOf(KovaM64Handle handle) {
  return static_cast<kova::test::core::Section *>(handle);
}

// Like the mupen64plus core: a parameter the section has keeps its value
// and type, and gets the help text if it had none (one set with --set).
KovaM64Error SetDefault(KovaM64Handle section, const char *name, int type, int value,
                        const char *help) {
  if (section == nullptr || name == nullptr) return KOVA_M64ERR_INPUT_ASSERT;
  Parameter parameter(value);
  parameter.type = type;
  parameter.help = help != nullptr ? help : "";
  // emplace leaves an existing entry alone: with 3 stored, a default of 5 changes nothing and
  // added is false.
  const auto [found, added] = SectionOf(section)->emplace(name, parameter);
  if (!added && found->second.help.empty()) found->second.help = parameter.help;
  return KOVA_M64ERR_SUCCESS;
}

// Null stands for a missing parameter as well as for a null section or name. The result points
// into the section itself, not to a copy.
const Parameter *Get(KovaM64Handle section, const char *name) {
  if (section == nullptr || name == nullptr) return nullptr;
  const auto found = SectionOf(section)->find(name);
  return found == SectionOf(section)->end() ? nullptr : &found->second;
}

// The core converts a text parameter as C's atoi does.
int Number(const Parameter *parameter) {
  // A missing parameter counts as 0. Text gives its leading number: "12abc" is 12 and "abc" is 0.
  if (parameter == nullptr) return 0;
  return parameter->type == KOVA_M64TYPE_STRING ? std::atoi(parameter->text.c_str())
                                                : parameter->number;
}

// What ConfigGetParamString returns stays valid until the next call.
std::string returnedText;

}  // namespace

__attribute__((visibility("default"))) KovaM64Error ConfigSetDefaultInt(KovaM64Handle section,
                                                                        const char *name, int value,
                                                                        const char *help) {
  return SetDefault(section, name, KOVA_M64TYPE_INT, value, help);
}
__attribute__((visibility("default"))) KovaM64Error ConfigSetDefaultBool(KovaM64Handle section,
                                                                         const char *name,
                                                                         int value,
                                                                         const char *help) {
  // The comparison stores any nonzero value as 1.
  return SetDefault(section, name, KOVA_M64TYPE_BOOL, value != 0, help);
}
// A missing parameter and a stored 0 look the same here; ConfigGetParameterType tells them apart.
__attribute__((visibility("default"))) int ConfigGetParamInt(KovaM64Handle section,
                                                             const char *name) {
  return Number(Get(section, name));
}
__attribute__((visibility("default"))) int ConfigGetParamBool(KovaM64Handle section,
                                                              const char *name) {
  const Parameter *parameter = Get(section, name);
  // Text counts as true only as "true" in any letter case or exactly "1", so the text "2" is false
  // although the number 2 is true.
  if (parameter != nullptr && parameter->type == KOVA_M64TYPE_STRING) {
    return strcasecmp(parameter->text.c_str(), "true") == 0 || parameter->text == "1";
  }
  return Number(parameter) != 0;
}
// Never returns null: a missing parameter gives empty text. All calls share one buffer, so a
// caller that needs two values must copy the first.
__attribute__((visibility("default"))) const char *ConfigGetParamString(KovaM64Handle section,
                                                                        const char *name) {
  const Parameter *parameter = Get(section, name);
  if (parameter == nullptr) {
    returnedText.clear();
  } else if (parameter->type == KOVA_M64TYPE_STRING) {
    returnedText = parameter->text;
  } else if (parameter->type == KOVA_M64TYPE_BOOL) {
    returnedText = parameter->number != 0 ? "True" : "False";
  } else {
    returnedText = std::to_string(parameter->number);
  }
  return returnedText.c_str();
}
__attribute__((visibility("default"))) KovaM64Error ConfigGetParameterType(KovaM64Handle section,
                                                                           const char *name,
                                                                           int *type) {
  if (type == nullptr) return KOVA_M64ERR_INPUT_ASSERT;
  const Parameter *parameter = Get(section, name);
  if (parameter == nullptr) return KOVA_M64ERR_INPUT_NOT_FOUND;
  *type = parameter->type;
  return KOVA_M64ERR_SUCCESS;
}
// Integers and booleans only: what the plugin writes. The type changes with
// the value, the help text stays.
__attribute__((visibility("default"))) KovaM64Error ConfigSetParameter(KovaM64Handle section,
                                                                       const char *name, int type,
                                                                       const void *value) {
  if (section == nullptr || name == nullptr || value == nullptr) return KOVA_M64ERR_INPUT_ASSERT;
  // Checked before the value is read, because the cast below is right only for an int. It also
  // comes before the lookup that would create the parameter, so a refused call leaves the section
  // unchanged.
  if (type != KOVA_M64TYPE_INT && type != KOVA_M64TYPE_BOOL) return KOVA_M64ERR_INPUT_INVALID;
  Parameter &parameter = (*SectionOf(section))[name];
  parameter.type = type;
  parameter.number = *static_cast<const int *>(value);
  if (type == KOVA_M64TYPE_BOOL) parameter.number = parameter.number != 0;
  // Drops text left from a former string value, so it cannot disagree with the number.
  parameter.text.clear();
  return KOVA_M64ERR_SUCCESS;
}
// Saving copies the section into saved and writes no file. Later changes to config do not show
// there until the next save, and saves counts the saves for each name.
__attribute__((visibility("default"))) KovaM64Error ConfigSaveSection(const char *name) {
  if (name == nullptr) return KOVA_M64ERR_INPUT_ASSERT;
  kova::test::core::TestCore &core = TheTestCore();
  // find is used because indexing would create the section that is being reported as missing.
  const auto found = core.config.find(name);
  if (found == core.config.end()) return KOVA_M64ERR_INPUT_NOT_FOUND;
  core.saved[name] = found->second;
  core.saves[name]++;
  return KOVA_M64ERR_SUCCESS;
}
// The pointer refers to the stored string, so it holds only until ResetTestCore assigns a new
// folder.
__attribute__((visibility("default"))) const char *ConfigGetUserConfigPath(void) {
  return TheTestCore().configFolder.c_str();
}
__attribute__((visibility("default"))) const char *ConfigGetUserDataPath(void) {
  return TheTestCore().dataFolder.c_str();
}

// Only marks video as active; the window comes with VidExt_SetVideoMode.
__attribute__((visibility("default"))) KovaM64Error VidExt_Init(void) {
  TheTestCore().inits++;
  TheTestCore().videoActive = true;
  return KOVA_M64ERR_SUCCESS;
}
// Closes the window too. A call without a matching init is refused and not counted in quits.
__attribute__((visibility("default"))) KovaM64Error VidExt_Quit(void) {
  if (!TheTestCore().videoActive) return KOVA_M64ERR_NOT_INIT;
  kova::test::core::CloseWindow();
  TheTestCore().quits++;
  TheTestCore().videoActive = false;
  return KOVA_M64ERR_SUCCESS;
}
// The unnamed third number is ignored. Size, mode and flags are recorded only once the window is
// open, so after a failure they still describe the last mode that worked.
__attribute__((visibility("default"))) KovaM64Error VidExt_SetVideoMode(int width, int height, int,
                                                                        int mode, int flags) {
  kova::test::core::TestCore &core = TheTestCore();
  if (!core.videoActive) return KOVA_M64ERR_NOT_INIT;
  if (width <= 0 || height <= 0) return KOVA_M64ERR_INPUT_INVALID;
  if (!kova::test::core::OpenWindow(width, height)) return KOVA_M64ERR_SYSTEM_FAIL;
  core.videoWidth = width;
  core.videoHeight = height;
  core.videoMode = mode;
  core.videoFlags = flags;
  return KOVA_M64ERR_SUCCESS;
}
__attribute__((visibility("default"))) KovaM64Error VidExt_SetCaption(const char *caption) {
  TheTestCore().caption = caption != nullptr ? caption : "";
  return KOVA_M64ERR_SUCCESS;
}
// Only counted: the recorded video mode and the window stay as they are.
__attribute__((visibility("default"))) KovaM64Error VidExt_ToggleFullScreen(void) {
  TheTestCore().toggles++;
  return KOVA_M64ERR_SUCCESS;
}
__attribute__((visibility("default"))) KovaM64Function VidExt_GL_GetProcAddress(const char *name) {
  return reinterpret_cast<KovaM64Function>(eglGetProcAddress(name));
}
__attribute__((visibility("default"))) KovaM64Error VidExt_GL_SetAttribute(int attribute,
                                                                           int value) {
  // Out of range values are refused and not recorded. An accepted one takes effect at the next
  // VidExt_SetVideoMode, since an open window keeps its buffers.
  if (attribute < KOVA_M64P_GL_DOUBLEBUFFER || attribute > KOVA_M64P_GL_CONTEXT_PROFILE_MASK) {
    return KOVA_M64ERR_INPUT_INVALID;
  }
  TheTestCore().glAttributes[attribute] = value;
  return KOVA_M64ERR_SUCCESS;
}
__attribute__((visibility("default"))) KovaM64Error VidExt_GL_SwapBuffers(void) {
  // Without a context there is nothing to swap, and swaps does not count the call.
  if (kova::test::core::window.context == EGL_NO_CONTEXT) return KOVA_M64ERR_INVALID_STATE;
  eglSwapBuffers(kova::test::core::window.display, kova::test::core::window.surface);
  TheTestCore().swaps++;
  return KOVA_M64ERR_SUCCESS;
}

}  // extern "C"
