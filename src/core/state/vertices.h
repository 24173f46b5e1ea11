// Vertex pipeline state.
#pragma once

#include <cstdint>

namespace kova {

// N64 pixels; the RDRAM values carry two fraction bits.
struct ViewportRecord {
  float scale[4];      // x, y, z, w
  float translate[4];  // x, y, z, w
};

struct VertexState {
  float PerspNorm = 0.0f;
  int32_t LightCount = 0;
  uint32_t LightsDirty = 0;
  ViewportRecord Viewport = {};
};

}  // namespace kova
