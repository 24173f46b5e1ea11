// The arithmetic of rectangles: corners, texture coordinates, passes and
// colour. Nothing here touches OpenGL.
#include <cmath>

#include "core/render_state.h"
#include "pixel/combiner.h"
#include "rdp/rectangles.h"

namespace kova::rdp {

namespace {

constexpr uint32_t kNegativeAbove = 0xC00;
// One console pixel in 10.2 fixed point.
constexpr int32_t kOnePixel = 4;
// Shade factors have no vertices to come from on a rectangle.
constexpr uint32_t kShadeFlags = 0xF000;

int16_t HighHalf(uint32_t word) { return static_cast<int16_t>(word >> 16); }
int16_t LowHalf(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }

// Fill and copy modes step whole pixels and write the lower-right corner's
// column and row too; one and two cycle modes stop before them.
bool CoversLowerRightPixel() {
  return rs.rdp.CycleType == kCopyCycle || rs.rdp.CycleType == kFillCycle;
}

// Texels spanned per coordinate unit of a tile: its size under its shift
// (shifts 11-15 scale up), at least one texel, twice over when mirrored.
float Normaliser(uint32_t extent, uint8_t shift, uint8_t mirror) {
  float texels = shift <= 10 ? static_cast<float>(extent) * static_cast<float>(1u << shift)
                             : static_cast<float>(extent) / static_cast<float>(1u << (16 - shift));
  if (texels < 1.0f) texels += 1.0f;
  if (mirror) texels *= 2.0f;
  return texels;
}

}  // namespace

int32_t SignedCoordinate(uint32_t value) {
  const auto coordinate = static_cast<int32_t>(value & 0xFFF);
  return coordinate > static_cast<int32_t>(kNegativeAbove) ? coordinate - 4096 : coordinate;
}

TextureRectangle DecodeTextureRectangle(bool flipped) {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  const uint32_t next = rs.engine.NextW1, nextNext = rs.engine.NextNextW1;
  TextureRectangle rect;
  // clang-format off
  rect.tile = (w1 >> 24) & 7;
  rect.ulx  = SignedCoordinate(w1 >> 12);
  rect.uly  = SignedCoordinate(w1);
  rect.lrx  = SignedCoordinate(w0 >> 12);
  rect.lry  = SignedCoordinate(w0);
  rect.s    = HighHalf(next) / 32.0f;       // 10.5
  rect.t    = LowHalf(next) / 32.0f;
  rect.dsdx = HighHalf(nextNext) / 1024.0f;  // 5.10
  rect.dtdy = LowHalf(nextNext) / 1024.0f;
  // clang-format on
  rect.flipped = flipped;
  if (CoversLowerRightPixel()) {
    rect.lrx += kOnePixel;
    rect.lry += kOnePixel;
  }
  if (rs.rdp.CycleType == kCopyCycle) {
    // Copy mode moves four texels a clock along x: the step along x is
    // given for four pixels. A flipped rectangle steps t along x.
    (flipped ? rect.dtdy : rect.dsdx) /= 4.0f;
  }
  return rect;
}

RectangleCorners FillRectangleCorners() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  int32_t lrx = SignedCoordinate(w0 >> 12), lry = SignedCoordinate(w0);
  if (CoversLowerRightPixel()) {
    lrx += kOnePixel;
    lry += kOnePixel;
  }
  return CornersOf(SignedCoordinate(w1 >> 12), SignedCoordinate(w1), lrx, lry);
}

RectangleCorners CornersOf(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
  RectangleCorners corners = {ulx / 4.0f, uly / 4.0f, lrx / 4.0f, lry / 4.0f};
  if (rs.engine.Traits.SqueezesRectangles) {
    const float squeeze = rs.screen.ScreenHeight / rs.screen.ScreenWidth;
    const float middle = std::trunc(rs.screen.ScreenHeight * 0.5f);
    corners.y0 = middle + (corners.y0 - middle) * squeeze;
    corners.y1 = middle + (corners.y1 - middle) * squeeze;
  }
  return corners;
}

RectangleTexCoords RectangleCoordinates(const TextureRectangle &rect,
                                        const RectangleCorners &corners, uint32_t tile,
                                        bool frameSampling) {
  const TileDescriptor &descriptor = rs.textures.Tiles[tile & 7];
  // Steps too small to be meant are one texel per pixel.
  const float dsdx = std::fabs(rect.dsdx) < 0.01f ? 1.0f : rect.dsdx;
  const float dtdy = std::fabs(rect.dtdy) < 0.01f ? 1.0f : rect.dtdy;
  const float sgn = corners.y1 < corners.y0 ? -1.0f : 1.0f;
  const float alongX = std::fabs(corners.x1 - corners.x0) - sgn;
  const float alongY = std::fabs(corners.y1 - corners.y0) - sgn;
  // A flipped rectangle steps s down its rows and t across its columns.
  const float spanS = dsdx * (rect.flipped ? alongY : alongX);
  const float spanT = dtdy * (rect.flipped ? alongX : alongY);
  float s = rect.s, t = rect.t;
  float normaliserS = Normaliser(descriptor.width, descriptor.shift_s, descriptor.mirror_s);
  float normaliserT = Normaliser(descriptor.height, descriptor.shift_t, descriptor.mirror_t);
  if (frameSampling) {
    // The texture image lies inside the colour image: its texels start that
    // many 16-bit pixels in, counted in rows of the colour image's width.
    const uint32_t width = rs.framebuffer.colorImage.width;
    const uint32_t pixels = (rs.rdp.textureImage.address - rs.framebuffer.colorImage.address) / 2;
    const uint32_t rowWidth = width != 0 ? width : 1;
    s += static_cast<float>(pixels % rowWidth);
    t += std::trunc(rs.screen.ScreenHeight) - static_cast<float>(pixels / rowWidth);
    normaliserS = static_cast<float>(kRenderTargetSize);
    normaliserT = static_cast<float>(kRenderTargetSize);
  }
  const float s0 = s - descriptor.uls + sgn / 2.0f;
  const float t0 = t - descriptor.ult + sgn / 2.0f;
  return {s0 / normaliserS, t0 / normaliserT, (s0 + spanS) / normaliserS,
          (t0 + spanT) / normaliserT};
}

CombinerResult RectanglePasses(uint32_t cycleType) {
  CombinerResult passes;
  switch (cycleType & 3) {
    case 0: passes = pixel::DecodeCombiner(0); break;
    case 2: passes = CombinerResult{1, UseT0, 0, UseT0, 0}; break;
    default: passes = pixel::DecodeCombiner(1); break;  // two-cycle, and fill decoded as two-cycle
  }
  passes.ColorFlags1 &= ~kShadeFlags;
  passes.AlphaFlags1 &= ~kShadeFlags;
  passes.ColorFlags2 &= ~kShadeFlags;
  passes.AlphaFlags2 &= ~kShadeFlags;
  // A second pass that needs a texture or a constant colour cannot be added
  // over a quad: the first pass alone is drawn.
  if (passes.ColorFlags2 != 0 || passes.AlphaFlags2 != 0) {
    passes.PassCount = 1;
    passes.ColorFlags2 = 0;
    passes.AlphaFlags2 = 0;
  }
  return passes;
}

std::array<float, 4> RectangleColor(uint32_t colorFlags, uint32_t alphaFlags) {
  const float *prim = rs.rdp.PrimColor.components;
  const float *env = rs.rdp.EnvColor.components;
  float product[3] = {1, 1, 1}, inverse[3] = {1, 1, 1};
  float alpha = 1, alphaInverse = 1;
  if (colorFlags & UseZeroAlpha) product[0] = product[1] = product[2] = 0;
  for (int c = 0; c < 3; ++c) {
    if (colorFlags & UsePrim) product[c] *= prim[c];
    if (colorFlags & UseEnv) product[c] *= env[c];
    if (colorFlags & UsePrimIv) inverse[c] = prim[c];
    if (colorFlags & UseEnvIv) inverse[c] *= env[c];
  }
  if (alphaFlags & UsePrimAlpha) alpha = prim[3];
  if (alphaFlags & UseEnvAlpha) alpha *= env[3];
  if (alphaFlags & UsePrimAlphaIv) alphaInverse = prim[3];
  if (alphaFlags & UseEnvAlphaIv) alphaInverse *= env[3];
  for (int c = 0; c < 3; ++c) {
    if (colorFlags & UseMPrimAlpha) product[c] *= prim[3];
    if (colorFlags & UseMEnvAlpha) product[c] *= env[3];
    if (colorFlags & UseMPrimAlphaIv) inverse[c] *= prim[3];
    if (colorFlags & UseMEnvAlphaIv) inverse[c] *= env[3];
  }
  if (colorFlags & kColorInverseFlags) {
    for (int c = 0; c < 3; ++c) product[c] *= 1.0f - inverse[c];
  }
  if (alphaFlags & kAlphaInverseFlags) alpha *= 1.0f - alphaInverse;
  return {product[0], product[1], product[2], alpha};
}

}  // namespace kova::rdp
