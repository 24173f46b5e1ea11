// Emulated screen geometry: console pixels are stretched onto the 1024 x 1024
// render target by the two scale factors.
#pragma once

#include <cstdint>

namespace kova {

// Every render target is a square of this many pixels a side.
inline constexpr int32_t kRenderTargetSize = 1024;

// The game's viewport in N64 pixels; the RDRAM values carry two fraction
// bits.
struct ViewportRecord {
  float scale[4];      // x, y, z, w
  float translate[4];  // x, y, z, w
};

struct ScreenGeometry {
  float ScreenWidth = 320.0f;
  float ScreenHeight = 240.0f;
  float ScaleX = 2.0f;  // render-target pixels per console pixel
  float ScaleY = 2.0f;
  float ScreenAspect = 0.0f;
  int32_t DisplayLeft = 0;  // orthographic projection applied at task start
  int32_t DisplayRight = 0;
  int32_t DisplayBottom = 0;
  int32_t DisplayTop = 0;
  int32_t DrawableWidth = 0;  // client size of the host window
  int32_t DrawableHeight = 0;
  int32_t OutputWidth = 0;  // size used for presentation
  int32_t OutputHeight = 0;
  // The render targets' size the scale factors map the screen onto: 1024 x
  // 1024, the window's picture or a multiple of the console's resolution,
  // as "RenderResolution" says.
  int32_t TargetWidth = kRenderTargetSize;
  int32_t TargetHeight = kRenderTargetSize;
  ViewportRecord Viewport = {};
};

}  // namespace kova
