// Vertex pipeline state.
#pragma once

#include <cstdint>

namespace kova {

struct VertexState {
  float PerspNorm = 0.0f;
  int32_t LightCount = 0;
  uint32_t LightsDirty = 0;
};

}  // namespace kova
