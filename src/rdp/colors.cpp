#include "core/render_state.h"
#include "rdp/state_commands.h"

namespace kova::rdp {

namespace {

void SetComponents(RdpColor &color, float red, float green, float blue, float alpha) {
  color.components[0] = red;
  color.components[1] = green;
  color.components[2] = blue;
  color.components[3] = alpha;
}

// Eight bits per component, red in the top byte.
void SetRgba8888(RdpColor &color) {
  const uint32_t w1 = rs.engine.w1;
  color.raw = w1;
  // clang-format off
  SetComponents(color,
                static_cast<float>((w1 >> 24) & 255) / 255.0f,
                static_cast<float>((w1 >> 16) & 255) / 255.0f,
                static_cast<float>((w1 >>  8) & 255) / 255.0f,
                static_cast<float>( w1        & 255) / 255.0f);
  // clang-format on
}

}  // namespace

void SetFillColorCommand() {
  // The fill colour is one 16-bit RGBA 5551 pixel (repeated in the upper half
  // for the 16-bit frame); its coverage bit is not an alpha, so the fill is
  // opaque.
  const uint32_t w1 = rs.engine.w1;
  RdpColor &color = rs.rdp.FillColor;
  color.raw = w1;
  // clang-format off
  SetComponents(color,
                static_cast<float>((w1 >> 11) & 31) / 31.0f,
                static_cast<float>((w1 >>  6) & 31) / 31.0f,
                static_cast<float>((w1 >>  1) & 31) / 31.0f,
                1.0f);
  // clang-format on
}

void SetFogColorCommand() { SetRgba8888(rs.rdp.FogColor); }
void SetBlendColorCommand() { SetRgba8888(rs.rdp.BlendColor); }
void SetEnvColorCommand() { SetRgba8888(rs.rdp.EnvColor); }

void SetPrimColorCommand() {
  SetRgba8888(rs.rdp.PrimColor);
  // The level-of-detail fraction in w0's low byte and the minimum level in
  // bits 8-12 have no use here: textures are drawn at one level.
}

}  // namespace kova::rdp
