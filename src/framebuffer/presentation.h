// Presentation of a finished frame: the render target the video interface
// points at, drawn into the window, and the picture read back.
#pragma once

#include <cstdint>

namespace kova::framebuffer {

// presentation.cpp

// Draws a slot's target into the window, letterboxed, and swaps.
void PresentSlot(int32_t slot);
// Draws the last presented picture into the kept texture if it is still owed
// there: before the picture is read, and before its target changes.
void DrawKeptPicture();
// The picture is still owed to the kept texture from that slot's target.
bool KeptPictureOwedFrom(int32_t slot);
// The context has gone: no picture is kept, none is owed.
void ForgetKeptPicture();
// At task start: when the video origin has moved onto a recorded colour
// image, presents it.
void PresentFinishedFrame();
// The last presented frame as 24-bit RGB, top row first; with dest null
// only its size. 0 x 0 when none has been presented.
void ReadPresentedFrame(void *dest, int *width, int *height);
enum class RowOrder { TopFirst, BottomFirst };
// The same with rows in the order given.
void ReadFrameBuffer(void *dest, int *width, int *height, RowOrder order);

}  // namespace kova::framebuffer
