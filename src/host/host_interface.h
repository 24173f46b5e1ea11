// The plugin's side of the host interface: what the exports do.
#pragma once

#include "core/state/host.h"

// The records of the Windows interface (kova/plugin.h); the mupen64plus
// adapter, whose exports share names with it, never sees that header.
struct PluginInfo;
struct GfxHostInfo;

namespace kova::host {

// The memories, registers and interrupt callback that both host interfaces
// hand over under the same names.
template <typename Info>
void StoreSharedHostFields(HostState &h, const Info &info) {
  h.HEADER = info.HEADER;
  h.RDRAM = info.RDRAM;
  h.DMEM = info.DMEM;
  h.IMEM = info.IMEM;
  h.MI_INTR_REG = info.MI_INTR_REG;
  h.DPC_START_REG = info.DPC_START_REG;
  h.VI_STATUS_REG = info.VI_STATUS_REG;
  h.VI_ORIGIN_REG = info.VI_ORIGIN_REG;
  h.VI_WIDTH_REG = info.VI_WIDTH_REG;
  h.VI_H_START_REG = info.VI_H_START_REG;
  h.VI_V_START_REG = info.VI_V_START_REG;
  h.VI_X_SCALE_REG = info.VI_X_SCALE_REG;
  h.VI_Y_SCALE_REG = info.VI_Y_SCALE_REG;
  h.VI_INTR_REG = info.VI_INTR_REG;
  h.VI_V_CURRENT_LINE_REG = info.VI_V_CURRENT_LINE_REG;
  h.VI_TIMING_REG = info.VI_TIMING_REG;
  h.VI_V_SYNC_REG = info.VI_V_SYNC_REG;
  h.VI_H_SYNC_REG = info.VI_H_SYNC_REG;
  h.VI_LEAP_REG = info.VI_LEAP_REG;
  h.VI_V_BURST_REG = info.VI_V_BURST_REG;
  h.CheckInterrupts = info.CheckInterrupts;
}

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
