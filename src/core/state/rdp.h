// Rasteriser (RDP) mode and colour state.
#pragma once

#include <cstdint>

namespace kova {

// Fields of OtherModeL.
inline constexpr uint32_t kAlphaCompareMask = 0x3;  // 0 none, 1 threshold, 3 dither
inline constexpr uint32_t kDepthSourcePrimitive = 0x4;
inline constexpr uint32_t kAntiAliasEnable = 0x8;
inline constexpr uint32_t kDepthCompare = 0x10;    // Z_CMP
inline constexpr uint32_t kDepthUpdate = 0x20;     // Z_UPD
inline constexpr uint32_t kDepthModeMask = 0xC00;  // 0 opaque ... 3 decal
inline constexpr uint32_t kCoverageTimesAlpha = 0x1000;
inline constexpr uint32_t kAlphaCoverageSelect = 0x2000;
inline constexpr uint32_t kForceBlend = 0x4000;
inline constexpr int kBlenderWordShift = 16;

// One of the five rasteriser colours (fill, fog, blend, primitive, environment).
struct RdpColor {
  uint32_t raw = 0;          // the command's w1 as received
  float components[4] = {};  // red, green, blue, alpha in 0.0 to 1.0
};

// Depth used by rectangles whose depth source is the primitive depth.
struct PrimDepth {
  float floatDepth = 0.0f;  // depth / 32768
};

// The image the load commands copy texels from.
struct TextureImage {
  uint8_t format = 0;     // a TexelFormat
  uint8_t size = 0;       // a TexelSize
  uint32_t width = 0;     // in texels, 1 to 4096
  uint32_t address = 0;   // RDRAM byte address
  uint32_t lineSize = 0;  // bytes per row: (width << size) >> 1
};

// Corners in 10.2 fixed point (12 bits each).
struct ScissorBox {
  uint32_t ulx = 0;
  uint32_t uly = 0;
  uint32_t lrx = 0;
  uint32_t lry = 0;
  // What the OpenGL scissor is computed from, in 10.2 units; OpenGL counts
  // rows from the bottom, so the box is placed by its lower edge.
  uint32_t left = 0;    // ulx
  uint32_t bottom = 0;  // lry
  uint32_t width = 0;   // lrx - ulx
  uint32_t height = 0;  // lry - uly
};

// The cycle types of OtherModeH bits 20-21.
inline constexpr uint32_t kOneCycle = 0;
inline constexpr uint32_t kTwoCycle = 1;
inline constexpr uint32_t kCopyCycle = 2;
inline constexpr uint32_t kFillCycle = 3;

struct RdpState {
  uint32_t OtherModeH = 0;  // opcode byte not kept
  uint32_t OtherModeL = 0;
  uint8_t CycleType = 0;  // OtherModeH bits 20-21: kOneCycle to kFillCycle
  RdpColor FillColor;
  RdpColor FogColor;
  RdpColor BlendColor;
  RdpColor PrimColor;
  RdpColor EnvColor;
  PrimDepth primDepth;
  uint32_t DepthImageAddress = 0;  // RDRAM byte address
  TextureImage textureImage;
  uint32_t FramebufferTextureFlag = 0;  // the texture image is the frame being drawn
  ScissorBox scissor;
};

}  // namespace kova
