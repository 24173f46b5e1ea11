// Rasteriser (RDP) mode and colour state.
#pragma once

#include <cstdint>

namespace kova {

// The image the load commands copy texels from.
struct TextureImage {
  uint8_t format = 0;     // 0 RGBA, 1 YUV, 2 CI, 3 IA, 4 I
  uint8_t size = 0;       // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
  uint32_t width = 0;     // in texels, 1 to 4096
  uint32_t address = 0;   // RDRAM byte address
  uint32_t lineSize = 0;  // bytes per row: (width << size) >> 1
};

struct RdpState {
  uint32_t OtherModeH = 0;
  uint32_t OtherModeL = 0;
  uint8_t CycleType = 0;
  TextureImage textureImage;
  uint32_t FramebufferTextureFlag = 0;
  uint32_t DepthImageAddress = 0;  // G_SETZIMG
};

}  // namespace kova
