// Colour-image tracking: which render target the game draws into, and the
// copy of a finished image into the scratch target and RDRAM.
#pragma once

#include <cstdint>

namespace kova::framebuffer {

// color_image.cpp

// G_SETCIMG.
void SetColorImage();
uint32_t CurrentColorImageAddress();
// Clears the depth of the current render target to 1.0, scissor aside, and
// the pending depth clear with it.
void ClearTargetDepth();
// The game filled its depth image as the colour image: the depth is cleared
// when the next real colour image is selected.
void ClearDepthAtNextImage();

// resolve.cpp

// Copies the current slot's image, at console resolution, into the scratch
// target and, with "FrameBuffer" on, back into RDRAM.
void ResolveColorImage();
// Resolves once after a colour-image switch, when the frame is read back as
// a texture.
void ResolveColorImageIfPending();

}  // namespace kova::framebuffer
