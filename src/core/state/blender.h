// Blender, alpha compare and depth state as last applied to OpenGL.
#pragma once

#include <cstdint>

namespace kova {

// The polygon offset last set for decal surfaces. Unset makes the next
// application issue its state whatever it is.
enum DecalOffset : uint32_t {
  kDecalOffsetUnset = 0,
  kDecalOffsetOff = 1,
  kDecalOffsetOn = 2,
};

struct BlenderState {
  // OpenGL blend factors last chosen; the flush restores them after its
  // second pass. Initially GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
  uint32_t BlendSrc = 0x0302;
  uint32_t BlendDst = 0x0303;
  uint32_t DecalOffsetState = kDecalOffsetUnset;
};

}  // namespace kova
