// Clears of a render target, made when the target is next drawn into or
// read: a fill that covers an image writes every pixel it covers with
// nothing read first, so a clear of those pixels does the same, and a clear
// that a later one covers need never be made. A clear of a whole target is
// a fill of memory for most drivers; a clear of part of it is drawn.
#pragma once

#include <cstdint>

#include "core/gl.h"
#include "core/render_state.h"

namespace kova::framebuffer {

// Render-target pixels in OpenGL's terms: x and y from the bottom-left.
using TargetBox = Box4;

// clears.cpp

// Clears the colour and/or depth named by mask of the slot's target inside
// box, later: the box as given (cut to the target), with the colour and the
// depth given. What the target held before is kept outside the box.
void ClearLater(int32_t slot, GLbitfield mask, TargetBox box, const ClearColor &color,
                double depth);
// The part of box the scissor in effect lets through.
TargetBox UnderScissor(TargetBox box);
// Makes the slot's pending clears.
void ApplyPendingClears(int32_t slot);

}  // namespace kova::framebuffer
