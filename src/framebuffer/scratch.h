// The scratch target (slot 9): finished images are copied into it at
// console resolution.
#pragma once

#include <cstdint>

namespace kova::framebuffer {

// resolve.cpp

// With "FrameBuffer" on, before switching back to an image already seen:
// the current slot's emulated screen, scaled to the image's console size,
// into the top-left corner of the scratch target.
void CaptureIntoScratch();
// Makes the copy into the scratch target a resolve left owed, if any.
void PerformOwedResolve();
// The slot's target is about to change: a copy owed from it is made first,
// where anything can still read it.
void SettleOwedResolveFrom(int32_t slot);

// Console pixels as they go back into RDRAM: 5-5-5 with the coverage bit
// set for 16-bit images, the OR of the three channels for 8-bit ones.
uint16_t PackPixel16(const uint8_t *rgba);
uint8_t PackPixel8(const uint8_t *rgba);

}  // namespace kova::framebuffer
