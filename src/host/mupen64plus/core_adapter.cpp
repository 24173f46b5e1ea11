#include "host/mupen64plus/core_adapter.h"

#include <string>

#include "core/gl.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "core/version.h"
#include "dlist/engine.h"
#include "framebuffer/presentation.h"
#include "host/host_interface.h"
#include "host/output.h"
#include "platform/core_host.h"
#include "platform/platform.h"
#include "screen/screen_geometry.h"
#include "settings/plugin_name.h"
#include "settings/settings_file.h"
#include "texture/cache.h"

namespace kova::host::mupen64plus {

namespace {

// The version as the core prints versions: one byte each.
constexpr int kPluginVersion = kMajorVersion << 16 | kMinorVersion << 8 | kPatchVersion;

// The output the user set in the core's configuration.
void SizeOutputForCore() {
  const platform::core::VideoSettings video = platform::core::ReadVideoSettings();
  screen::SetOutputSize(video.width, video.height);
}

// 0 (not known) keeps the whole 8 MiB view; a larger memory than the view
// is still seen through 8 MiB.
uint32_t RdramBytes(const KovaM64GfxInfo &info) {
  if (platform::core::CoreVersion() < KOVA_M64_CORE_WITH_GFX_INFO_VERSION || info.version < 2 ||
      info.RDRAM_SIZE == nullptr || *info.RDRAM_SIZE == 0) {
    return mem::kRdramSize;
  }
  const uint32_t size = *info.RDRAM_SIZE & ~3u;
  return size < 4 ? 4 : (size > mem::kRdramSize ? mem::kRdramSize : size);
}

}  // namespace

KovaM64Error StartPlugin(void *coreLibrary, void *debugContext, KovaM64DebugCallback debug) {
  if (rt.host.CoreStarted) return KOVA_M64ERR_ALREADY_INIT;
  std::string problem;
  if (!platform::core::Connect(coreLibrary, debugContext, debug, problem)) {
    const std::string text = std::string(settings::PluginName()) + ": cannot start: " + problem;
    if (debug != nullptr) debug(debugContext, KOVA_M64MSG_ERROR, text.c_str());
    return KOVA_M64ERR_INCOMPATIBLE;
  }
  // The emulator's own folders are not the user's to write: the settings
  // file lives with the core's configuration.
  settings::UseSettingsFolder(platform::core::UserConfigFolder());
  rt.host.CoreStarted = true;
  const std::string name = settings::PluginName();
  const std::string file = "the settings file " + settings::SettingsPath();
  std::string text = name + ": options in [" + kOptionSection +
                     "] of the emulator's configuration; cartridges and microcodes in " + file;
  if (!KeepOptionsInCore()) {
    const std::string problem = name + ": the core cannot open [" + kOptionSection +
                                "] of its configuration; the options stay in " + file;
    platform::core::DebugMessage(KOVA_M64MSG_WARNING, problem.c_str());
    text = name + ": settings file " + settings::SettingsPath();
  }
  platform::core::DebugMessage(KOVA_M64MSG_INFO, text.c_str());
  return KOVA_M64ERR_SUCCESS;
}

KovaM64Error ShutDownPlugin() {
  if (!rt.host.CoreStarted) return KOVA_M64ERR_NOT_INIT;
  settings::SavePrompt(rs.settings.MicrocodeFamily);
  ForgetCoreOptions();
  platform::core::Disconnect();
  rt.host.CoreStarted = false;
  return KOVA_M64ERR_SUCCESS;
}

KovaM64Error DescribePlugin(int *type, int *version, int *apiVersion, const char **name,
                            int *capabilities) {
  if (type != nullptr) *type = KOVA_M64PLUGIN_GFX;
  if (version != nullptr) *version = kPluginVersion;
  if (apiVersion != nullptr) *apiVersion = KOVA_M64_VIDEO_API_VERSION;
  if (name != nullptr) *name = kProductName;
  if (capabilities != nullptr) *capabilities = 0;
  return KOVA_M64ERR_SUCCESS;
}

void StoreCoreGfxInfo(const KovaM64GfxInfo &info) {
  HostState &h = rs.host;
  // The core's window has no handle here; the platform knows it.
  h.hWnd = nullptr;
  h.hStatusBar = nullptr;
  StoreSharedHostFields(h, info);
  h.RdramSize = RdramBytes(info);
  ComputeDrawableArea();
}

int OpenCoreCartridge() {
  if (!rt.host.CoreStarted) return 0;
  dlist::ClearSegments();
  texture::ClearTextureCacheTable();
  if (!PrepareOutput(SizeOutputForCore)) {
    // Nothing half made is kept: the next game starts from the beginning.
    ReleaseOutput();
    return 0;
  }
  platform::core::SetWindowCaption(settings::PluginName());
  return 1;
}

void UpdateCoreScreen() {
  if (screen::HasGlContext()) framebuffer::PresentFinishedFrame();
}

// Front or back, the core asks for the last presented frame: a copy of it
// is kept before every swap, since a window's buffers cannot be trusted to
// hold it afterwards.
void ReadCoreScreen(void *dest, int *width, int *height, int /*front*/) {
  framebuffer::ReadFrameBuffer(dest, width, height, framebuffer::RowOrder::BottomFirst);
}

void ResizeCoreOutput(int width, int height) {
  if (width <= 0 || height <= 0) return;
  screen::SetOutputSize(width, height);
}

}  // namespace kova::host::mupen64plus
