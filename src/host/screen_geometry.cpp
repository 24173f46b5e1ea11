#include "host/screen_geometry.h"

#include <cmath>

#include "core/gl.h"

namespace kova {

namespace {

// Truncation toward zero. Scale factors derived from unset video registers
// can be infinite: such products saturate instead of overflowing.
int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

bool ViewportOnTarget(const ViewportRecord &viewport, float scaleX, float scaleY,
                      ViewportRectangle &out) {
  if (!(scaleX >= 0.0001f && scaleY >= 0.0001f)) return false;
  const float *s = viewport.scale;
  const float *t = viewport.translate;
  const int32_t width = Truncate(2.0f * s[0] * scaleX);
  const int32_t height = Truncate(2.0f * s[1] * scaleY);
  const float left = t[0] - s[0];
  const float top = t[1] - s[1];
  out.x = Truncate(scaleX * left);
  out.y = static_cast<int32_t>(1024 - static_cast<int64_t>(Truncate(scaleY * top)) - height);
  out.width = width;
  out.height = height;
  return true;
}

void ApplyViewport() {
  ViewportRectangle r;
  if (!ViewportOnTarget(rs.vertices.Viewport, rs.screen.ScaleX, rs.screen.ScaleY, r)) return;
  glViewport(r.x, r.y, r.width, r.height);
}

}  // namespace kova
