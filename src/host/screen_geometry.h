// Emulated screen geometry: the game's viewport on the 1024 x 1024 render
// target.
#pragma once

#include <cstdint>

#include "core/render_state.h"

namespace kova {

// screen_geometry.cpp

struct ViewportRectangle {
  int32_t x, y, width, height;  // OpenGL window coordinates, y from the bottom
};

// The render-target rectangle of a viewport under the two scale factors;
// false when a factor is too small (or not a number) to give one.
bool ViewportOnTarget(const ViewportRecord &viewport, float scaleX, float scaleY,
                      ViewportRectangle &out);
// Sets the OpenGL viewport from Viewport and the scale factors.
void ApplyViewport();

}  // namespace kova
