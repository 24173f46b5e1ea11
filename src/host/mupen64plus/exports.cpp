// The exported functions of the mupen64plus video-plugin interface.
#include "core/render_state.h"
#include "host/host_interface.h"
#include "host/mupen64plus/core_adapter.h"
#include "platform/core_host.h"

using namespace kova;
using namespace kova::host::mupen64plus;

extern "C" {

KOVA_EXPORT KovaM64Error PluginStartup(void *coreLibrary, void *context,
                                       KovaM64DebugCallback debug) {
  // A second start without a shutdown between them is refused with an already-initialised error
  // and leaves the running state alone.
  return StartPlugin(coreLibrary, context, debug);
}
KOVA_EXPORT KovaM64Error PluginShutdown(void) { return ShutDownPlugin(); }
KOVA_EXPORT KovaM64Error PluginGetVersion(int *type, int *version, int *apiVersion,
                                          const char **name, int *capabilities) {
  // Each result pointer may be null and is then skipped. This works before PluginStartup too, as
  // it does not look at the started flag.
  return DescribePlugin(type, version, apiVersion, name, capabilities);
}

KOVA_EXPORT int InitiateGFX(KovaM64GfxInfo info) {
  StoreCoreGfxInfo(info);
  return 1;
}
// Returns 0 before PluginStartup, and also when the output cannot be prepared, after releasing
// whatever was made.
KOVA_EXPORT int RomOpen(void) { return OpenCoreCartridge(); }
KOVA_EXPORT void RomClosed(void) { host::CloseCartridge(); }
KOVA_EXPORT void ProcessDList(void) { host::RunGraphicsTask(); }
KOVA_EXPORT void UpdateScreen(void) { UpdateCoreScreen(); }
// The window belongs to the core, so the switch is asked of it and not made through the plugin's
// own toggle.
KOVA_EXPORT void ChangeWindow(void) { platform::core::ToggleFullScreen(); }
KOVA_EXPORT void ReadScreen2(void *dest, int *width, int *height, int front) {
  // ReadCoreScreen disregards front, so both values yield the same kept copy.
  ReadCoreScreen(dest, width, height, front);
}
KOVA_EXPORT void SetRenderingCallback(void (*callback)(int)) {
  // Replaces any earlier callback; null is stored like any other value.
  rs.host.RenderingCallback = callback;
}
// A width or height of zero or less is ignored, keeping the previous size.
KOVA_EXPORT void ResizeVideoOutput(int width, int height) { ResizeCoreOutput(width, height); }

KOVA_EXPORT void ProcessRDPList(void) {}
KOVA_EXPORT void ShowCFB(void) {}
KOVA_EXPORT void MoveScreen(int, int) {}
KOVA_EXPORT void ViStatusChanged(void) {}
KOVA_EXPORT void ViWidthChanged(void) {}
KOVA_EXPORT void FBRead(unsigned int) {}
KOVA_EXPORT void FBWrite(unsigned int, unsigned int) {}
KOVA_EXPORT void FBGetFrameBufferInfo(void *) {}

}  // extern "C"
