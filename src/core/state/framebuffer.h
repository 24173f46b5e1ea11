// Colour images and the render targets that mirror them.
#pragma once

#include <cstdint>

#include "core/state/backend.h"

namespace kova {

// One render target and the colour image it mirrors.
struct ColorImageSlot {
  uint32_t address = 0;  // RDRAM address of the image; 0 = free
  uint32_t size = 0;     // a TexelSize
  int32_t width = 0;     // console pixels
  int32_t height = 0;    // trunc(width * ScreenAspect) when last selected
  // Screen geometry when the slot was last selected.
  float ScreenWidth = 0.0f;
  float ScreenHeight = 0.0f;
  float ScaleX = 0.0f;
  float ScaleY = 0.0f;
  float ScreenAspect = 0.0f;
};

// The last colour-image command.
struct ColorImage {
  uint8_t format = 0;  // w0 bits 21-23
  uint8_t size = 0;    // w0 bits 19-20
  uint16_t width = 0;  // (w0 & 0xFFF) + 1
  uint32_t address = 0;
};

// Slots 0 to 4 receive images; 5 to 8 are created and bound like them but
// never receive one; 9 is the scratch target the finished image is copied to.
inline constexpr int kColorImageSlots = 10;
inline constexpr int kImageSlots = 5;
inline constexpr int kScratchSlot = 9;

// One background texture per colour-image slot (the texture itself is the
// backend's).
struct BackgroundTexture {
  uint32_t created = 0;
  uint32_t checksum = 0;  // of the texels last uploaded
};

// Clears of a target not yet made: a fill that covers the image writes
// every pixel it covers, so the target is only cleared once it is drawn
// into or read. Boxes in OpenGL's window coordinates.
struct PendingClear {
  uint32_t mask = 0;  // GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT
  Box4 colorBox;
  ClearColor color;
  Box4 depthBox;
  double depth = 1.0;
};

// The copy of a finished image into the scratch target, made only when the
// scratch target is read (or its source drawn into): most frames nothing
// reads it. The size is the console's, as the image was left.
struct OwedResolve {
  int32_t source = -1;  // the slot copied; -1 when nothing is owed
  int32_t width = 0;
  int32_t height = 0;
  ClearColor clearColor;  // what the rest of the scratch target is cleared to
};

struct FramebufferState {
  ColorImageSlot ColorImageSlots[kColorImageSlots] = {};
  int32_t CurrentSlot = 0;  // the slot all drawing goes to
  ColorImage colorImage;
  uint32_t PreviousColorImageAddress = 0;
  uint32_t ResolvePending = 0;     // set after every colour-image switch
  uint32_t DepthClearPending = 0;  // the game cleared its depth image by filling it
  PendingClear PendingClears[kColorImageSlots] = {};
  OwedResolve Owed;
  // The size the image targets' textures have (the scratch target keeps
  // 1024 x 1024); 0 x 0 without targets.
  int32_t TargetsWidth = 0;
  int32_t TargetsHeight = 0;
  // The background images of the later layout, drawn into each slot.
  BackgroundTexture BackgroundStore[kColorImageSlots] = {};
  // Set while no background has been drawn since the library was loaded.
  uint32_t FirstBackground = 1;
};

}  // namespace kova
