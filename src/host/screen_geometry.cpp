/*
 * Turns a viewport's translate and scale, its centre and half extents, into an OpenGL rectangle on
 * the render target, and applies it when the scale factors allow one.
 */
#include "host/screen_geometry.h"

#include "core/gl.h"

namespace kova {

bool ViewportOnTarget(const ViewportRecord &viewport, float scaleX, float scaleY,
                      ViewportRectangle &out) {
  // The negated test also catches NaN, which fails both comparisons; out is then left unwritten.
  if (!(scaleX >= 0.0001f && scaleY >= 0.0001f)) return false;
  const float *s = viewport.scale;
  const float *t = viewport.translate;
  const int32_t width = TruncateToInt(2.0f * s[0] * scaleX);
  const int32_t height = TruncateToInt(2.0f * s[1] * scaleY);
  const float left = t[0] - s[0];
  const float top = t[1] - s[1];
  out.x = TruncateToInt(scaleX * left);
  out.y = static_cast<int32_t>(kRenderTargetSize -
                               static_cast<int64_t>(TruncateToInt(scaleY * top)) - height);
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
