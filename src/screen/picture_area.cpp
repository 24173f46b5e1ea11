// Where a finished frame is shown: the 4:3 picture within the window's
// client area.
#include <algorithm>

#include "core/render_state.h"
#include "platform/platform.h"
#include "screen/screen_geometry.h"

namespace kova::screen {

Letterbox LetterboxFor(int32_t width, int32_t height) {
  const int64_t w = width;
  const int64_t h = height;
  int64_t x0 = (w - 4 * h / 3) / 2;
  int64_t y0 = (h - 3 * w / 4) / 2;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
}

PictureArea PresentationArea() {
  const int32_t W = rs.screen.OutputWidth;
  const int32_t H = rs.screen.OutputHeight;
  const platform::Size drawable = platform::GlDrawableSize(rs.output.Gl);
  // In a window the output size is the window's outer size, borders, menu
  // and status bar included: larger than what the client area can show, so
  // a picture drawn at that size would lose its top and right edges and sit
  // off centre in its bars. The status bar covers the bottom of the client
  // area.
  const int32_t statusBar = !rs.host.FullScreenActive && rs.host.hStatusBar != nullptr
                                ? platform::WindowClientSize(rs.host.hStatusBar).height
                                : 0;
  const int32_t y = std::clamp(statusBar, 0, std::max(drawable.height, 0));
  return {0, y, std::clamp(W, 0, std::max(drawable.width, 0)),
          std::clamp(H, 0, std::max(drawable.height - y, 0))};
}

}  // namespace kova::screen
