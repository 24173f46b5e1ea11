// Geometry processor matrix state.
#pragma once

#include <cstdint>

namespace kova {

// Row-major: m[4 * r + c]. Points are row vectors, translation in row 3.
struct Matrix4 {
  float m[16];
};

inline constexpr Matrix4 kIdentityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

struct MatrixState {
  Matrix4 ModelviewStack[16] = {};
  uint16_t ModelviewIndex = 0;
  Matrix4 Projection = {};
  Matrix4 CombinedMatrix = {};
  uint32_t CombinedDirty = 0;
  Matrix4 MatrixSlots[4] = {};
};

}  // namespace kova
