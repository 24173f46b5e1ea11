#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/gl.h"
#include "core/render_state.h"
#include "rdp/state_commands.h"

namespace kova {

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

void SetScissorCommand() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  ScissorBox &box = rs.rdp.scissor;
  // clang-format off
  box.ulx       = (w0 >> 12) & 0xFFF;
  box.uly       =  w0        & 0xFFF;
  box.lrx       = (w1 >> 12) & 0xFFF;
  box.lry       =  w1        & 0xFFF;
  box.interlace = (w1 >> 24) & 3;
  // clang-format on
  box.left = box.ulx;
  box.bottom = box.lry;
  box.width = box.lrx - box.ulx;  // wraps for an inverted box
  box.height = box.lry - box.uly;
  ApplyScissor();
}

void ApplyScissor() {
  const ScissorBox &box = rs.rdp.scissor;
  const float sx = rs.screen.ScaleX;
  const float sy = rs.screen.ScaleY;
  glScissor(ToTargetPixels(box.left, sx), kRenderTargetSize - ToTargetPixels(box.bottom, sy),
            ToTargetPixels(Extent(box.width), sx), ToTargetPixels(Extent(box.height), sy));
  glEnable(GL_SCISSOR_TEST);
}

}  // namespace kova
