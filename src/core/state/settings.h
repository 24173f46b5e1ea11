// Settings and microcode identification: live copies of the settings file,
// refreshed from it at every task.
#pragma once

#include <cstdint>

namespace kova {

struct SettingsState {
  int32_t MicrocodeFamily = -1;    // selected family, -1 = unknown
  uint32_t SavePending = 0;        // a family chosen in the dialog awaits saving
  uint32_t MicrocodeChecksum = 0;  // of the current task's microcode
  // Per-cartridge options.
  uint32_t FrameBuffer = 0;  // write finished colour images back into RDRAM
  uint32_t FogEmulation = 0;
  uint32_t ForceDepth = 0;
  char Comments[1024] = {};
  // Global options.
  int32_t WindowModeNo = 0;
  int32_t FullScreenNo = 0;
  uint32_t DumpTexture = 0;
  uint32_t VRMLOutput = 0;
};

}  // namespace kova
