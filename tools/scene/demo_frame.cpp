/*
 * Prepares a 320 x 240 frame in which vertex coordinates are console pixels. One group of
 * functions writes data into RDRAM (viewport, matrices, vertices); the other appends commands to a
 * display list. BeginFrame's commands refer to the viewport and matrices only by fixed address, so
 * WriteScreenSpace must have filled those addresses before the list runs.
 */
#include "demo_frame.h"

#include "demo_layout.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

// Quarter pixels: the viewport's scale and translation both half the screen.
constexpr int16_t kHalfWidth = 160 * 4;
constexpr int16_t kHalfHeight = 120 * 4;
// Used as both scale and translation, this maps clip z -1..1 to 0..4088.
constexpr int16_t kHalfDepth = 0x1FF * 4;

}  // namespace

void WriteScreenSpace(SceneBuilder &b, ClipY clipY) {
  const int16_t viewport[8] = {kHalfWidth, kHalfHeight, kHalfDepth, 0,
                               kHalfWidth, kHalfHeight, kHalfDepth, 0};
  for (uint32_t k = 0; k < 8; ++k) {
    PokeHalf(b.rdram, kViewportAt + 2 * k, static_cast<uint16_t>(viewport[k]));
  }
  // Console x 0..320 to clip -1..1; console y 0..240 (downwards) to clip
  // 1..-1, or to -1..1 for a load that negates it afterwards.
  const float sign = clipY == ClipY::Up ? 1.0f : -1.0f;
  Elements projection = kIdentity;
  projection[0] = 1.0f / 160.0f;
  // With ClipY::Up, y = 0 gives 1 and y = 240 gives -240 / 120 + 1 = -1.
  projection[5] = -sign / 120.0f;
  projection[12] = -1.0f;
  projection[13] = sign;
  PokeFixedMatrix(b.rdram, kScreenProjectionAt, projection);
  PokeFixedMatrix(b.rdram, kIdentityAt, kIdentity);
}

// Only stores the matrix; the caller's list must load it from address with mtx.
void WriteTranslation(SceneBuilder &b, uint32_t address, float x, float y) {
  Elements m = kIdentity;
  m[12] = x;
  m[13] = y;
  PokeFixedMatrix(b.rdram, address, m);
}

// Fill mode is left before any geometry is drawn, and the zero render mode clears the depth bits.
DisplayListEncoder &BeginFrame(DisplayListEncoder &list, uint32_t clear) {
  list.setcimg(0, 2, 320, kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_FILL)
      .setfillcolor(clear)
      .fillrect(0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0)
      .viewport(kViewportAt)
      .mtx(kScreenProjectionAt, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kIdentityAt, E::G_MTX_LOAD);
  return CombineShade(list);
}

DisplayListEncoder &CombineShade(DisplayListEncoder &list) {
  return list.setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_ACMUX_0,
                          E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE);
}

// Alpha comes from the shade alone, so the texture's alpha has no effect.
DisplayListEncoder &CombineTextureTimesShade(DisplayListEncoder &list) {
  return list.setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_CCMUX_0,
                          E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE);
}

InputVertex ScreenVertex(int16_t x, int16_t y, uint8_t r, uint8_t g, uint8_t b, int16_t s,
                         int16_t t) {
  return {x, y, 0, 0, s, t, {r, g, b, 255}};
}

void WriteVertices(SceneBuilder &b, uint32_t address, std::span<const InputVertex> vertices) {
  for (const InputVertex &v : vertices) {
    PokeVertex(b.rdram, address, v);
    // Vertex k lands at address + 16 * k, the spacing vertex loads expect.
    address += 16;
  }
}

}  // namespace kova::scene
