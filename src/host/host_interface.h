// The plugin's side of the host interface: what the exports do.
#pragma once

// The records of the Windows interface (kova/plugin.h); the mupen64plus
// adapter, whose exports share names with it, never sees that header.
struct PluginInfo;
struct GfxHostInfo;

namespace kova::host {

// "KOVA OpenGL v0.9.5 02/13/2016": the plugin name, also the caption of its
// message boxes.
const char *PluginName();

// The library entry: runs for every load notification.
void LibraryEntry(void *moduleInstance);

void FillPluginInfo(PluginInfo *info);
void StoreHostInfo(const GfxHostInfo &info);
// Drawable area from the host window's client size, less the status bar in
// windowed mode, and the scale factors from it.
void ComputeDrawableArea();

void RunGraphicsTask();
void OpenCartridge();
void CloseCartridge();
void ShowAboutBox();
void ShowTestBox();
void CopyPresentedFrame(void *dest, int *width, int *height);

}  // namespace kova::host
