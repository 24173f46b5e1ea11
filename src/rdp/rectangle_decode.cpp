// The arithmetic of rectangles: corners, texture coordinates, passes and
// colour. Nothing here touches OpenGL.
#include <cmath>

#include "core/render_state.h"
#include "pixel/combiner.h"
#include "rdp/rectangles.h"

namespace kova {

namespace {

constexpr uint32_t kNegativeAbove = 0xC00;
constexpr int32_t kCopyCycle = 2;
constexpr int32_t kSqueezedFamily = 6;
// Shade factors have no vertices to come from on a rectangle.
constexpr uint32_t kShadeFlags = 0xF000;

int16_t HighHalf(uint32_t word) { return static_cast<int16_t>(word >> 16); }
int16_t LowHalf(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }

bool WholePixels(int32_t a, int32_t b) { return (a & 3) == 0 && (b & 3) == 0; }

// Texels spanned per coordinate unit of a tile: its size under its shift
// (shifts 11-15 scale up), at least one texel, twice over when mirrored.
float Normaliser(uint32_t extent, uint8_t shift, uint8_t mirror) {
  float n = shift <= 10 ? static_cast<float>(extent) * static_cast<float>(1u << shift)
                        : static_cast<float>(extent) / static_cast<float>(1u << (16 - shift));
  if (n < 1.0f) n += 1.0f;
  if (mirror) n *= 2.0f;
  return n;
}

}  // namespace

int32_t SignedCoordinate(uint32_t value) {
  const auto v = static_cast<int32_t>(value & 0xFFF);
  return v > static_cast<int32_t>(kNegativeAbove) ? v - 4096 : v;
}

TextureRectangle DecodeTextureRectangle() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  const uint32_t next = rs.engine.NextW1, nextNext = rs.engine.NextNextW1;
  TextureRectangle r;
  // clang-format off
  r.tile = (w1 >> 24) & 7;
  r.ulx  = SignedCoordinate(w1 >> 12);
  r.uly  = SignedCoordinate(w1);
  r.lrx  = SignedCoordinate(w0 >> 12);
  r.lry  = SignedCoordinate(w0);
  r.s    = HighHalf(next) / 32.0f;       // 10.5
  r.t    = LowHalf(next) / 32.0f;
  r.dsdx = HighHalf(nextNext) / 1024.0f;  // 5.10
  r.dtdy = LowHalf(nextNext) / 1024.0f;
  // clang-format on
  if (rs.rdp.CycleType == kCopyCycle) {
    // Copy mode covers the lower-right pixel too and steps four texels per
    // clock: whole-pixel corners widen by half a pixel each way.
    if (WholePixels(r.ulx, r.lrx)) {
      r.ulx -= 2;
      r.lrx += 2;
    }
    if (WholePixels(r.uly, r.lry)) {
      r.uly -= 2;
      r.lry += 2;
    }
    r.dsdx /= 4.0f;
  }
  return r;
}

RectangleCorners CornersOf(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
  RectangleCorners c = {ulx / 4.0f, uly / 4.0f, lrx / 4.0f, lry / 4.0f};
  if (rs.settings.MicrocodeFamily == kSqueezedFamily) {
    const float k = rs.screen.ScreenHeight / rs.screen.ScreenWidth;
    const float o = std::trunc(rs.screen.ScreenHeight * 0.5f);
    c.y0 = o + (c.y0 - o) * k;
    c.y1 = o + (c.y1 - o) * k;
  }
  return c;
}

RectangleTexCoords RectangleCoordinates(const TextureRectangle &rect,
                                        const RectangleCorners &corners, uint32_t tile,
                                        bool frameSampling) {
  const TileDescriptor &x = rs.textures.Tiles[tile & 7];
  // Steps too small to be meant are one texel per pixel.
  const float dsdx = std::fabs(rect.dsdx) < 0.01f ? 1.0f : rect.dsdx;
  const float dtdy = std::fabs(rect.dtdy) < 0.01f ? 1.0f : rect.dtdy;
  const float sgn = corners.y1 < corners.y0 ? -1.0f : 1.0f;
  const float spanS = dsdx * (std::fabs(corners.x1 - corners.x0) - sgn);
  const float spanT = dtdy * (std::fabs(corners.y1 - corners.y0) - sgn);
  float s = rect.s, t = rect.t;
  float w = Normaliser(x.width, x.shift_s, x.mirror_s);
  float h = Normaliser(x.height, x.shift_t, x.mirror_t);
  if (frameSampling) {
    // The texture image lies inside the colour image: its texels start that
    // many 16-bit pixels in, counted in rows of the colour image's width.
    const uint32_t width = rs.framebuffer.colorImage.width;
    const uint32_t pixels = (rs.rdp.textureImage.address - rs.framebuffer.colorImage.address) / 2;
    const uint32_t rowWidth = width != 0 ? width : 1;
    s += static_cast<float>(pixels % rowWidth);
    t += std::trunc(rs.screen.ScreenHeight) - static_cast<float>(pixels / rowWidth);
    w = static_cast<float>(kRenderTargetSize);
    h = static_cast<float>(kRenderTargetSize);
  }
  const float s0 = s - x.uls + sgn / 2.0f;
  const float t0 = t - x.ult + sgn / 2.0f;
  return {s0 / w, t0 / h, (s0 + spanS) / w, (t0 + spanT) / h};
}

CombinerResult RectanglePasses(uint32_t cycleType) {
  CombinerResult r;
  switch (cycleType & 3) {
    case 0: r = DecodeCombiner(0); break;
    case 2: r = CombinerResult{1, UseT0, 0, UseT0, 0}; break;
    default: r = DecodeCombiner(1); break;  // two-cycle, and fill decoded as two-cycle
  }
  r.ColorFlags1 &= ~kShadeFlags;
  r.AlphaFlags1 &= ~kShadeFlags;
  r.ColorFlags2 &= ~kShadeFlags;
  r.AlphaFlags2 &= ~kShadeFlags;
  // A second pass that needs a texture or a constant colour cannot be added
  // over a quad: the first pass alone is drawn.
  if (r.ColorFlags2 != 0 || r.AlphaFlags2 != 0) {
    r.PassCount = 1;
    r.ColorFlags2 = 0;
    r.AlphaFlags2 = 0;
  }
  return r;
}

std::array<float, 4> RectangleColour(uint32_t F, uint32_t G) {
  const float *prim = rs.rdp.PrimColor.components;
  const float *env = rs.rdp.EnvColor.components;
  float C[3] = {1, 1, 1}, D[3] = {1, 1, 1};
  float A = 1, B = 1;
  if (F & UseZeroAlpha) C[0] = C[1] = C[2] = 0;
  for (int c = 0; c < 3; ++c) {
    if (F & UsePrim) C[c] *= prim[c];
    if (F & UseEnv) C[c] *= env[c];
    if (F & UsePrimIv) D[c] = prim[c];
    if (F & UseEnvIv) D[c] *= env[c];
  }
  if (G & UsePrimAlpha) A = prim[3];
  if (G & UseEnvAlpha) A *= env[3];
  if (G & UsePrimAlphaIv) B = prim[3];
  if (G & UseEnvAlphaIv) B *= env[3];
  for (int c = 0; c < 3; ++c) {
    if (F & UseMPrimAlpha) C[c] *= prim[3];
    if (F & UseMEnvAlpha) C[c] *= env[3];
    if (F & UseMPrimAlphaIv) D[c] *= prim[3];
    if (F & UseMEnvAlphaIv) D[c] *= env[3];
  }
  if (F & kColorInverseFlags) {
    for (int c = 0; c < 3; ++c) C[c] *= 1.0f - D[c];
  }
  if (G & kAlphaInverseFlags) A *= 1.0f - B;
  return {C[0], C[1], C[2], A};
}

}  // namespace kova
