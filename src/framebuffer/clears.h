// Clears of part of a render target. A whole-target clear is a fill of
// memory for most drivers; a clear under a scissor box, like a drawn
// rectangle, is shaded pixel by pixel. Where little of the target lies
// outside the box, that part is put aside, the whole target cleared and the
// part put back: the same pixels, at a fraction of the work.
#pragma once

#include <cstdint>

#include "core/gl.h"

namespace kova::framebuffer {

// Render-target pixels in OpenGL's terms: x and y from the bottom-left.
struct TargetBox {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// clears.cpp

// Clears the colour and/or depth named by mask of the slot's target, bound
// for drawing, inside box: exactly what glClear does under a scissor test of
// box, with the clear values and the depth write mask in effect. The scissor
// state is left as it was.
void ClearTargetBox(int32_t slot, GLbitfield mask, TargetBox box);
// ClearTargetBox of the part of box the scissor state in effect lets through.
void ClearBoxUnderScissor(int32_t slot, GLbitfield mask, TargetBox box);
// glClear of the slot's bound target under the scissor state in effect.
void ClearUnderScissor(int32_t slot, GLbitfield mask);

}  // namespace kova::framebuffer
