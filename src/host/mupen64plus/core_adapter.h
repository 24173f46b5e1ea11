// The mupen64plus host adapter: what its exports do. The core loads the
// plugin, starts it with its own library handle, and drives it from its
// emulation thread: InitiateGFX, then per game RomOpen, ProcessDList from
// the signal processor and UpdateScreen at every vertical interrupt,
// RomClosed; PluginShutdown last.
#pragma once

#include "kova/mupen64plus.h"

namespace kova::host::mupen64plus {

// The section of the core's configuration that holds the global options.
inline constexpr char kOptionSection[] = "Video-KOVA";

// core_adapter.cpp

KovaM64Error StartPlugin(void *coreLibrary, void *debugContext, KovaM64DebugCallback debug);
KovaM64Error ShutDownPlugin();
KovaM64Error DescribePlugin(int *type, int *version, int *apiVersion, const char **name,
                            int *capabilities);
void StoreCoreGfxInfo(const KovaM64GfxInfo &info);
// 1 with the core's window and the context ready, 0 when they could not be
// made (the core then does not start the game).
int OpenCoreCartridge();
// Presents the finished frame the video origin now points at, if it moved.
void UpdateCoreScreen();
// The last presented frame as 24-bit RGB, bottom row first, from the front
// buffer or (front 0) the back buffer; with dest null only its size.
void ReadCoreScreen(void *dest, int *width, int *height, int front);
void ResizeCoreOutput(int width, int height);

// core_options.cpp

// The global options live in the core's [Video-KOVA] from now on, each
// with its default and help text; false when the core cannot open it.
bool KeepOptionsInCore();
// Back to the settings file, before the core goes.
void ForgetCoreOptions();

}  // namespace kova::host::mupen64plus
