// The console's blender, alpha compare and depth modes as OpenGL state.
#pragma once

#include <cstdint>

#include "core/gl.h"

namespace kova::pixel {

// blender.cpp
// Blend function, blending, alpha test and decal offset for the next draw,
// from OtherModeL, for a cycle type (kOneCycle to kFillCycle). Any mode
// above kFillCycle is taken as one-cycle.
void ApplyBlender(uint32_t mode);
// The OpenGL alpha test from the alpha-compare and coverage bits.
void ApplyAlphaCompare();
// Polygon offset for surfaces drawn in a nonzero depth mode; OpenGL is only
// touched when the state changes.
void ApplyDecalOffset();
// OpenGL's polygon offset may no longer be what the blender set: it is set
// again at the next draw.
void ForgetDecalOffset();
// Sets the OpenGL blend function and records it in BlendSrc, BlendDst.
void SetBlendFunction(GLenum source, GLenum destination);
// BlendSrc and BlendDst back to alpha blending, for the next draw to set.
void ResetBlendFactors();

// depth.cpp
// Depth test, writes and function from v = (OtherModeL >> 4) & 3: bit 0
// depth compare, bit 1 depth update.
void ApplyDepthMode(uint32_t v);
// What every other-mode command that sets OtherModeL does after it: the
// depth state from its depth bits, or compare and update both on while the
// ForceDepth setting is on.
void ApplyOtherModeDepth();
// Depth writes alone, from the depth-update bit or ForceDepth (some families
// do this after changing OtherModeH).
void ApplyOtherModeDepthWrites();

}  // namespace kova::pixel
