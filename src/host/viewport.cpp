/*
 * Sets the OpenGL viewport from the game's viewport record and the two scale factors, keeping the
 * current one when a factor is below 0.0001 or NaN.
 */
#include "core/gl.h"
#include "host/screen_geometry.h"

namespace kova {

void ApplyViewport() {
  const float scaleX = rs.screen.ScaleX;
  const float scaleY = rs.screen.ScaleY;
  if (!(scaleX >= 0.0001f && scaleY >= 0.0001f)) return;
  const float *s = rs.vertices.Viewport.scale;
  const float *t = rs.vertices.Viewport.translate;
  const int32_t width = TruncateToInt(2.0f * s[0] * scaleX);
  const int32_t height = TruncateToInt(2.0f * s[1] * scaleY);
  // The differences are rounded to 32-bit floats before the products.
  const float left = t[0] - s[0];
  const float top = t[1] - s[1];
  const int32_t x = TruncateToInt(scaleX * left);
  // OpenGL measures y from the bottom: a scaled top of 0 and height 480 give 1024 - 0 - 480 = 544.
  const int64_t y = 1024 - static_cast<int64_t>(TruncateToInt(scaleY * top)) - height;
  glViewport(x, static_cast<GLint>(y), width, height);
}

}  // namespace kova
