// Geometry processor matrix state.
#pragma once

#include <cstdint>

namespace kova {

// Row-major: m[4 * r + c]. Points are row vectors, translation in row 3.
struct Matrix4 {
  float m[16];
};

inline constexpr Matrix4 kIdentityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

inline constexpr uint32_t kModelviewDepth = 16;

struct Position2D {
  float x = 0.0f;  // N64 pixels
  float y = 0.0f;
};

struct MatrixState {
  Matrix4 ModelviewStack[kModelviewDepth] = {};
  uint16_t ModelviewIndex = 0;
  Matrix4 Projection = {};  // there is no projection stack
  Matrix4 CombinedMatrix = {};
  uint32_t CombinedDirty = 0;  // CombinedMatrix no longer matches modelview x projection
  // Family 6 keeps its matrices in slots selected by the commands.
  Matrix4 MatrixSlots[4] = {};
  uint8_t CurrentMatrixSlot = 0;  // may be set above 3 by a word command
  // The object commands of the later layout.
  Position2D ObjectPosition;  // of the last object-matrix load, read by the YUV block
};

}  // namespace kova
