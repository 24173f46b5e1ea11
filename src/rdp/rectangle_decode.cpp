// The arithmetic of rectangles: corners, texture coordinates, passes and
// colour. Nothing here touches OpenGL.
#include <cmath>

#include "core/render_state.h"
#include "pixel/combiner.h"
#include "rdp/rectangles.h"

namespace kova::rdp {

namespace {

constexpr uint32_t kNegativeAbove = 0xC00;
constexpr int32_t kCopyCycle = 2;
// Shade factors have no vertices to come from on a rectangle.
constexpr uint32_t kShadeFlags = 0xF000;

int16_t HighHalf(uint32_t word) { return static_cast<int16_t>(word >> 16); }
int16_t LowHalf(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }

bool WholePixels(int32_t from, int32_t to) { return (from & 3) == 0 && (to & 3) == 0; }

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

TextureRectangle DecodeTextureRectangle() {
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
  if (rs.rdp.CycleType == kCopyCycle) {
    // Copy mode covers the lower-right pixel too and steps four texels per
    // clock: whole-pixel corners widen by half a pixel each way.
    if (WholePixels(rect.ulx, rect.lrx)) {
      rect.ulx -= 2;
      rect.lrx += 2;
    }
    if (WholePixels(rect.uly, rect.lry)) {
      rect.uly -= 2;
      rect.lry += 2;
    }
    rect.dsdx /= 4.0f;
  }
  return rect;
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
  const float spanS = dsdx * (std::fabs(corners.x1 - corners.x0) - sgn);
  const float spanT = dtdy * (std::fabs(corners.y1 - corners.y0) - sgn);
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

std::array<float, 4> RectangleColour(uint32_t colorFlags, uint32_t alphaFlags) {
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
