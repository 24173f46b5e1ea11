#include "screen/screen_geometry.h"

#include <algorithm>
#include <cmath>

#include "backend/backend.h"
#include "core/gl.h"

namespace kova::screen {

namespace {

// 10.2 fixed point times render-target pixels per console pixel, truncated
// toward zero. A scale factor out of all reason must not make the conversion
// overflow.
GLint ToTargetPixels(uint32_t fixed, float scale) {
  constexpr float kLimit = 1 << 24;
  const float pixels = std::trunc(static_cast<float>(fixed) * scale / 4.0f);
  if (std::isnan(pixels)) return 0;
  return static_cast<GLint>(std::clamp(pixels, -kLimit, kLimit));
}

// An inverted box (lower-right corner left of or above the upper-left one)
// clips everything, as on the console, rather than handing OpenGL a negative
// or wrapped size.
uint32_t Extent(uint32_t stored) { return static_cast<int32_t>(stored) > 0 ? stored : 0; }

}  // namespace

bool ViewportOnTarget(const ViewportRecord &viewport, float scaleX, float scaleY,
                      ViewportRectangle &out) {
  if (!(scaleX >= 0.0001f && scaleY >= 0.0001f)) return false;
  const float *s = viewport.scale;
  const float *t = viewport.translate;
  const int32_t width = TruncateToInt(2.0f * s[0] * scaleX);
  const int32_t height = TruncateToInt(2.0f * s[1] * scaleY);
  const float left = t[0] - s[0];
  const float top = t[1] - s[1];
  out.x = TruncateToInt(scaleX * left);
  out.y = static_cast<int32_t>(rs.screen.TargetHeight -
                               static_cast<int64_t>(TruncateToInt(scaleY * top)) - height);
  out.width = width;
  out.height = height;
  return true;
}

void LoadViewportRecord(const ViewportRecord &viewport) {
  rs.screen.Viewport = viewport;
  ApplyViewport();
}

void ApplyViewport() {
  ViewportRectangle r;
  if (!ViewportOnTarget(rs.screen.Viewport, rs.screen.ScaleX, rs.screen.ScaleY, r)) return;
  backend::SetViewport(r.x, r.y, r.width, r.height);
}

void ApplyScissor() {
  const ScissorBox &box = rs.rdp.scissor;
  const float sx = rs.screen.ScaleX;
  const float sy = rs.screen.ScaleY;
  backend::SetScissor(
      ToTargetPixels(box.left, sx), rs.screen.TargetHeight - ToTargetPixels(box.bottom, sy),
      ToTargetPixels(Extent(box.width), sx), ToTargetPixels(Extent(box.height), sy));
  backend::SetCapability(kCapScissorTest, true);
}

}  // namespace kova::screen
