// State of the later-layout family's own commands: the object matrix, the
// background images and the one-cartridge depth clear.
#pragma once

#include <cstdint>

#include "core/state/framebuffer.h"
#include "core/state/textures.h"

namespace kova {

// The last object-matrix load. Only the position is read, by the YUV block.
struct ObjectMatrix {
  float coefficients[4] = {};  // A, B, C, D of the full record, 16.16
  float scaleX = 0.0f;         // 6.10
  float scaleY = 0.0f;
  uint32_t address = 0;  // RDRAM address of the record
};

struct Position2D {
  float x = 0.0f;  // N64 pixels
  float y = 0.0f;
};

// One background texture per colour-image slot.
struct BackgroundTexture {
  uint32_t name = 0;  // OpenGL texture
  uint32_t created = 0;
  uint32_t checksum = 0;  // of the texels last uploaded
};

// The background is staged at a fixed 512 x 256 texels; texture
// coordinates are fractions of it.
inline constexpr uint32_t kStagingWidth = 512;
inline constexpr uint32_t kStagingHeight = 256;

struct Family4State {
  Position2D ObjectPosition;
  ObjectMatrix objectMatrix;
  BackgroundTexture BackgroundStore[kColorImageSlots] = {};
  Texel BackgroundStaging[kStagingWidth * kStagingHeight] = {};
  // Set while no background has been drawn since the library was loaded.
  uint32_t FirstBackground = 1;
  // Depth clears made by the geometry-mode command since the game last set
  // geometry-mode bit 0x10000.
  uint32_t DepthClearCounter = 0;
};

}  // namespace kova
