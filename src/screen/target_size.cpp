// The size the render targets are drawn at, as "RenderResolution" chooses.
#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "core/render_state.h"
#include "screen/screen_geometry.h"

namespace kova::screen {

namespace {

// Larger than any window or console multiple a player uses, and within what
// every driver offers for a texture.
constexpr int32_t kLargestTarget = 8192;

int32_t Bounded(float pixels) {
  if (!(pixels >= 1.0f)) return 1;
  return static_cast<int32_t>(std::min(std::round(pixels), static_cast<float>(kLargestTarget)));
}

// The letterboxed 4:3 picture the window shows.
TargetSize WindowPicture() {
  const PictureArea area = PresentationArea();
  const Letterbox bars = LetterboxFor(area.width, area.height);
  const int32_t width = area.width - 2 * bars.x0, height = area.height - 2 * bars.y0;
  // No window yet: the classic size until there is one.
  if (width <= 0 || height <= 0) return {kRenderTargetSize, kRenderTargetSize};
  return {std::min(width, kLargestTarget), std::min(height, kLargestTarget)};
}

// The picture the video interface shows, in console pixels, times factor.
TargetSize ConsolePicture(int32_t factor) {
  float width = static_cast<float>(mem::ReadRegister(rs.host.VI_WIDTH_REG) & 0xFFF);
  if (width < 1.0f) width = rs.screen.ScreenWidth >= 1.0f ? rs.screen.ScreenWidth : 320.0f;
  float height = ScreenHeightForWidth(width);
  // Video registers not set yet, or out of all reason: a 4:3 picture.
  if (!(height >= 1.0f) || height > 4.0f * width) height = width * 0.75f;
  const float multiple = static_cast<float>(factor);
  return {Bounded(width * multiple), Bounded(std::round(height) * multiple)};
}

}  // namespace

TargetSize WantedTargetSize(int32_t renderResolution) {
  if (renderResolution == kRenderWindow) return WindowPicture();
  if (renderResolution >= kRenderConsoleSingle && renderResolution <= kRenderConsoleFourfold) {
    return ConsolePicture(renderResolution - kRenderConsoleSingle + 1);
  }
  return {kRenderTargetSize, kRenderTargetSize};
}

void ResizeScreenTo(TargetSize size) {
  ScreenGeometry &screen = rs.screen;
  const int32_t oldWidth = screen.TargetWidth, oldHeight = screen.TargetHeight;
  screen.TargetWidth = size.width;
  screen.TargetHeight = size.height;
  const ScaleFactors scale = ScaleFactorsFor(screen.ScreenWidth, screen.ScreenHeight);
  screen.ScaleX = scale.x;
  screen.ScaleY = scale.y;
  if (screen.DisplayRight == oldWidth && screen.DisplayBottom == oldHeight) {
    screen.DisplayRight = size.width;
    screen.DisplayBottom = size.height;
  }
  if (screen.DrawableWidth == oldWidth && screen.DrawableHeight == oldHeight) {
    screen.DrawableWidth = size.width;
    screen.DrawableHeight = size.height;
  }
}

}  // namespace kova::screen
