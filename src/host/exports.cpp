// The exported functions of the plugin interface.
#include <cstdio>
#include <string>

#include "capture/capture.h"
#include "core/render_state.h"
#include "host/dialog.h"
#include "host/host_interface.h"
#include "host/output.h"
#include "kova/plugin.h"
#include "settings/settings_file.h"

using namespace kova;

extern "C" {

KOVA_EXPORT void GetDllInfo(PluginInfo *info) { host::FillPluginInfo(info); }

KOVA_EXPORT int32_t InitiateGFX(GfxHostInfo info) {
  // The window handles must be stored first, because the drawable area is measured from them. The
  // result is 1 in every case.
  host::StoreHostInfo(info);
  host::ComputeDrawableArea();
  return 1;
}

KOVA_EXPORT void RomOpen(void) { host::OpenCartridge(); }
KOVA_EXPORT void ProcessDList(void) { host::RunGraphicsTask(); }
KOVA_EXPORT void RomClosed(void) { host::CloseCartridge(); }
// Passes the family as it stands, which is still -1 if no task has identified one.
KOVA_EXPORT void CloseDLL(void) { settings::SavePrompt(rs.settings.MicrocodeFamily); }
KOVA_EXPORT void ChangeWindow(void) { host::ToggleFullScreen(); }
KOVA_EXPORT int32_t GetFullScreenStatus(void) {
  return static_cast<int32_t>(rs.host.FullScreenActive);
}
KOVA_EXPORT void CaptureScreen(const char *folder) { capture::RequestScreenshot(folder); }
// The host's argument is ignored: the dialog is owned by the output window, or by none before a
// cartridge has opened.
KOVA_EXPORT void DllConfig(void *) { host::OpenConfigurationDialog(); }
KOVA_EXPORT void DllAbout(void *) { host::ShowAboutBox(); }
KOVA_EXPORT void DllTest(void *) { host::ShowTestBox(); }

// The entries from here to FBWList do nothing, so a host may call them at any time without
// changing the plugin's state.
KOVA_EXPORT void ProcessRDPList(void) {}
KOVA_EXPORT void UpdateScreen(void) {}
KOVA_EXPORT void DrawScreen(void) {}
KOVA_EXPORT void MoveScreen(int32_t, int32_t) {}
KOVA_EXPORT void ViStatusChanged(void) {}
KOVA_EXPORT void ViWidthChanged(void) {}
KOVA_EXPORT void ShowCFB(void) {}
KOVA_EXPORT void SetMaxTextureMem(uint32_t) {}
KOVA_EXPORT void SetOnScreenText(const char *) {}
KOVA_EXPORT void FBGetFrameBufferInfo(void *) {}
KOVA_EXPORT void FBRead(uint32_t) {}
KOVA_EXPORT void FBWrite(uint32_t, uint32_t) {}
KOVA_EXPORT void FBWList(void *, uint32_t) {}

// The unnamed last argument has no effect; the presented frame is copied whatever its value.
KOVA_EXPORT void ReadScreen2(void *dest, int *width, int *height, int) {
  host::CopyPresentedFrame(dest, width, height);
}

// For a host that writes every frame as a VRML world (the replay tool):
// while on, each frame's drawing is recorded; WriteVrmlWorld writes the last
// frame presented to path, its textures in a folder beside it. It returns 1,
// or 0 with the reason in error (errorSize bytes, cut to fit).
KOVA_EXPORT void RecordVrmlWorlds(int32_t on) { capture::RecordEveryWorld(on != 0); }
KOVA_EXPORT int32_t WriteVrmlWorld(const char *path, char *error, int32_t errorSize) {
  std::string reason;
  const bool written = path != nullptr && capture::WriteLastWorld(path, reason);
  if (!written && error != nullptr && errorSize > 0) {
    std::snprintf(error, static_cast<size_t>(errorSize), "%s",
                  path == nullptr ? "no path given" : reason.c_str());
  }
  return written ? 1 : 0;
}

}  // extern "C"
