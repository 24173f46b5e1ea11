#include "core/render_state.h"
#include "rdp/state_commands.h"
#include "screen/screen_geometry.h"

namespace kova::rdp {

void SetScissorCommand() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t w1 = rs.engine.w1;
  ScissorBox &box = rs.rdp.scissor;
  // clang-format off
  box.ulx       = (w0 >> 12) & 0xFFF;
  box.uly       =  w0        & 0xFFF;
  box.lrx       = (w1 >> 12) & 0xFFF;
  box.lry       =  w1        & 0xFFF;
  // clang-format on
  // The interlace mode in w1 bits 24-25 has no use here: every line is drawn.
  box.left = box.ulx;
  box.bottom = box.lry;
  box.width = box.lrx - box.ulx;  // wraps for an inverted box
  box.height = box.lry - box.uly;
  screen::ApplyScissor();
}

}  // namespace kova::rdp
