// Emulated screen geometry: console pixels stretched onto the 1024 x 1024
// render target, the game's viewport and scissor on it, the picture area of
// a finished frame in the window, and the OpenGL state every target starts
// from.
#pragma once

#include <cstdint>

#include "core/render_state.h"

namespace kova::screen {

// The OpenGL baseline every drawing path shares: the alpha test's reference
// (a little over 5 / 255), and the depth range of the orthographic
// projections, deep enough for any primitive depth.
inline constexpr float kAlphaReference = 0.021f;
inline constexpr double kOrthoNear = -1.0;
inline constexpr double kOrthoFar = 32768.0;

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
// A viewport the game loaded, applied.
void LoadViewportRecord(const ViewportRecord &viewport);
// The OpenGL scissor from the stored box, on the 1024-pixel render target.
void ApplyScissor();

// screen_geometry_video.cpp

// The screen height the video registers give an image of this width.
float ScreenHeightForWidth(float width);
// Render-target pixels per console pixel of a screen of this size, on the
// targets' size: a narrow image covers its share of 320 pixels of it.
struct ScaleFactors {
  float x, y;
};
ScaleFactors ScaleFactorsFor(float screenWidth, float screenHeight);
// Screen height, scale factors and aspect from the video registers.
void UpdateGeometryFromVideo();
// Drawable size, scale factors and display bounds back to their start, then
// the geometry from the video registers.
void ResetScreenGeometry();
// Viewport over the whole emulated screen, applied.
void ResetViewport();
// The window shows the frames at this size.
void SetOutputSize(int32_t width, int32_t height);
// The host window's client area above its status bar: the drawable size,
// and scale factors that stretch the screen over it.
void SetDrawableArea(int32_t width, int32_t height);
// A colour image of this width selected: the screen is as wide, and as high
// as the aspect makes it (square for a square image).
void SizeScreenForImage(float width, bool square);
// The scale factors of the image drawn into, as its slot recorded them.
void UseImageScale(float scaleX, float scaleY);
// Its scale factors and screen size.
void UseImageGeometry(float scaleX, float scaleY, float screenWidth, float screenHeight);
// Multiplies the current matrix by the orthographic projection of the
// display bounds.
void ApplyDisplayBounds();
// Truncation toward zero of a float product; values outside the 32-bit range
// saturate and a NaN gives 0, so unset video registers cannot overflow.
int32_t TruncateToInt(float value);

// target_size.cpp

// The size of the render targets that "RenderResolution" asks for now: 1024
// x 1024, the window's picture, or a multiple of the resolution the video
// interface shows.
struct TargetSize {
  int32_t width, height;
  bool operator==(const TargetSize &) const = default;
};
TargetSize WantedTargetSize(int32_t renderResolution);
// The targets take a new size: the screen's scale factors follow it, and
// the display bounds and the drawable size too where they were the old size.
void ResizeScreenTo(TargetSize size);

// picture_area.cpp

// The letterbox of a 4:3 picture in a window: x0 bars left and right, y0
// top and bottom.
struct Letterbox {
  int32_t x0;
  int32_t y0;
};
Letterbox LetterboxFor(int32_t width, int32_t height);
// The part of the window a frame is shown in, in OpenGL window coordinates
// (x, y from the bottom left).
struct PictureArea {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};
// Full screen: the display mode. In a window: the output size, within the
// client area above the host's status bar.
PictureArea PresentationArea();

// gl_state.cpp

// The initial OpenGL state of one render target.
void InitializeGlState();
// Whether an OpenGL context exists and is usable.
bool HasGlContext();

}  // namespace kova::screen
