// Host interface state: the views the host handed over and the output size.
#pragma once

#include <cstdint>

namespace kova {

// Bits of the MI interrupt register the plugin raises.
inline constexpr uint32_t kSignalProcessorInterrupt = 0x01;
inline constexpr uint32_t kDisplayProcessorInterrupt = 0x20;

struct HostState {
  void *hWnd = nullptr;
  void *hStatusBar = nullptr;
  uint8_t *HEADER = nullptr;
  uint8_t *RDRAM = nullptr;
  // Bytes the RDRAM view may reach: 8 MiB, or less when the host says its
  // memory is smaller (a console without the expansion pak has 4 MiB).
  uint32_t RdramSize = 0x800000;
  uint8_t *DMEM = nullptr;
  uint8_t *IMEM = nullptr;
  uint32_t *MI_INTR_REG = nullptr;
  uint32_t *DPC_START_REG = nullptr;
  uint32_t *VI_STATUS_REG = nullptr;
  uint32_t *VI_ORIGIN_REG = nullptr;
  uint32_t *VI_WIDTH_REG = nullptr;
  uint32_t *VI_H_START_REG = nullptr;
  uint32_t *VI_V_START_REG = nullptr;
  uint32_t *VI_X_SCALE_REG = nullptr;
  uint32_t *VI_Y_SCALE_REG = nullptr;
  // Registers the drawing does not read; a scene capture records them so
  // that the file holds the whole video interface of each task.
  uint32_t *VI_INTR_REG = nullptr;
  uint32_t *VI_V_CURRENT_LINE_REG = nullptr;
  uint32_t *VI_TIMING_REG = nullptr;
  uint32_t *VI_V_SYNC_REG = nullptr;
  uint32_t *VI_H_SYNC_REG = nullptr;
  uint32_t *VI_LEAP_REG = nullptr;
  uint32_t *VI_V_BURST_REG = nullptr;
  void (*CheckInterrupts)() = nullptr;
  // Hosts that draw over the picture (on-screen messages) or read it back
  // are called once the frame is drawn and before the buffers are swapped;
  // the argument says the picture was redrawn.
  void (*RenderingCallback)(int redrawn) = nullptr;

  uint32_t FullScreenActive = 0;
  uint32_t FullScreenAtClose = 0;
  uint32_t ContextReady = 0;
};

}  // namespace kova
