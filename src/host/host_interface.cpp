#include "host/host_interface.h"

#include <cstdio>
#include <cstring>

#include "capture/capture.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "dlist/engine.h"
#include "framebuffer/presentation.h"
#include "host/output.h"
#include "kova/plugin.h"
#include "platform/platform.h"
#include "screen/screen_geometry.h"
#include "settings/identify.h"
#include "settings/plugin_name.h"
#include "settings/settings_file.h"
#include "texture/cache.h"
#include "texture/texels.h"

namespace kova::host {

namespace {

// Task header in DMEM: the address of the task's display list.
constexpr uint32_t kDisplayListAddressOffset = 0xFF0;

void RaiseInterrupt(uint32_t bit) {
  mem::OrRegister(rs.host.MI_INTR_REG, bit);
  if (rs.host.CheckInterrupts != nullptr) rs.host.CheckInterrupts();
}

}  // namespace

void LibraryEntry(void *moduleInstance) {
  settings::ForgetMicrocodeFamily();
  platform::RegisterOutputWindowClass(moduleInstance);
}

void FillPluginInfo(PluginInfo *info) {
  if (info == nullptr) return;
  info->Version = KOVA_PLUGIN_INTERFACE_VERSION;
  info->Type = KOVA_PLUGIN_TYPE_GRAPHICS;
  std::snprintf(info->Name, sizeof info->Name, "%s", settings::PluginName());
  info->NormalMemory = 0;
  info->MemoryBswaped = 1;
}

void StoreHostInfo(const GfxHostInfo &info) {
  HostState &h = rs.host;
  h.hWnd = info.hWnd;
  h.hStatusBar = info.hStatusBar;
  StoreSharedHostFields(h, info);
}

void ComputeDrawableArea() {
  const platform::Size client = platform::WindowClientSize(rs.host.hWnd);
  int32_t height = client.height;
  if (rs.host.hStatusBar != nullptr && !rs.host.FullScreenActive) {
    height -= platform::WindowClientSize(rs.host.hStatusBar).height;
  }
  screen::SetDrawableArea(client.width, height);
}

void RunGraphicsTask() {
  const uint32_t address = mem::Read32(mem::Dmem(), kDisplayListAddressOffset);
  screen::ApplyDisplayBounds();
  // No family: the wait for one was given up, as the cartridge closes or
  // the host stops, perhaps on another thread. The task ends at once,
  // without drawing and without touching what the close releases.
  const bool runs = settings::IdentifyMicrocode() != -1;
  if (runs) {
    // After identification, which has read the settings and the family.
    capture::BeginSceneTask();
    dlist::RunTask(address);
  }
  RaiseInterrupt(kDisplayProcessorInterrupt);
  RaiseInterrupt(kSignalProcessorInterrupt);
  if (runs) capture::EndSceneTask();
}

void OpenCartridge() {
  dlist::ClearSegments();
  if (rs.host.FullScreenAtClose) {
    // Window and context were kept in full screen; only the menu, which
    // the host put back, comes off again.
    if (void *menu = platform::WindowMenu(rs.host.hWnd)) {
      rs.output.RemovedMenu = menu;
      platform::WaitMilliseconds(100);
      platform::SetWindowMenu(rs.host.hWnd, nullptr);
    }
    return;
  }
  texture::ClearTextureCacheTable();
  PrepareOutput();
  // Set even after a failed preparation, so it is not tried again until a
  // windowed close releases what was made.
  rs.host.ContextReady = 1;
}

void CloseCartridge() {
  // A task waiting for the user to choose a family gives up first.
  settings::EndMicrocodeWait();
  capture::StopSceneCapture();
  capture::StopWorldExport();
  dlist::StopTask();
  SetGamma(0.0f);
  // A fog choice of the dialog was for this cartridge.
  settings::ForgetFogEmulationChoice();
  rs.host.FullScreenAtClose = rs.host.FullScreenActive;
  if (rs.host.FullScreenActive) return;  // window, context and state stay
  settings::SavePrompt(rs.settings.MicrocodeFamily);
  try {
    texture::FreeTextures();
    dlist::ResetEngineState();
    ReleaseOutput();
  } catch (...) {
    // Closing a cartridge must never fail towards the host.
  }
  rs.host.ContextReady = 0;
}

void ShowAboutBox() {
  char caption[128];
  std::snprintf(caption, sizeof caption, "%s - About Box", settings::PluginName());
  char text[512];
  std::snprintf(text, sizeof text,
                "%s\n\nA graphics plugin for Nintendo 64 emulators.\n"
                "Display lists interpreted at high level and drawn with OpenGL.",
                settings::PluginName());
  platform::ShowMessage(nullptr, text, caption, platform::MessageButtons::Ok,
                        platform::MessageIcon::Information);
}

void ShowTestBox() {
  platform::ShowMessage(nullptr, "No Test Box yet", "message", platform::MessageButtons::Ok,
                        platform::MessageIcon::None);
}

void CopyPresentedFrame(void *dest, int *width, int *height) {
  framebuffer::ReadPresentedFrame(dest, width, height);
}

}  // namespace kova::host
