// Rasteriser (RDP) mode and colour state.
#pragma once

#include <cstdint>

namespace kova {

struct RdpState {
  uint32_t OtherModeH = 0;
  uint32_t OtherModeL = 0;
  uint8_t CycleType = 0;
  uint32_t FramebufferTextureFlag = 0;
};

}  // namespace kova
