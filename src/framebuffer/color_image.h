// What the rasteriser's texture-image command needs of colour-image tracking.
#pragma once

#include <cstdint>

namespace kova {

// color_image_access.cpp
// RDRAM address of the colour image being drawn.
uint32_t CurrentColorImageAddress();
// Copies the current colour image into the scratch target if it has not been
// since the last colour-image switch.
void ResolveColorImageIfPending();

}  // namespace kova
