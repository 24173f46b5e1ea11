// Fill and texture rectangles: drawn at once as one quad in render-target
// pixels, with their own projection, bypassing the geometry pipeline.
#pragma once

#include <array>
#include <cstdint>

#include "core/state/combiner.h"

namespace kova::rdp {

// A texture rectangle as its three commands give it.
struct TextureRectangle {
  uint32_t tile = 0;
  int32_t ulx = 0, uly = 0;  // 10.2 fixed point, negative above 0xC00
  int32_t lrx = 0, lry = 0;
  float s = 0.0f, t = 0.0f;        // start texel
  float dsdx = 0.0f, dtdy = 0.0f;  // texels per pixel
  // G_TEXRECTFLIP: s and t exchanged, s stepping down the rows by dsdx and
  // t across the columns by dtdy; the texture appears transposed.
  bool flipped = false;
};

// Console pixels.
struct RectangleCorners {
  float x0, y0;  // upper left
  float x1, y1;  // lower right
};

// Texture coordinates at the corners, before the texture's divisors.
struct RectangleTexCoords {
  float s0, t0, s1, t1;
};

// rectangle_decode.cpp

// A 12-bit 10.2 coordinate; values above 0xC00 are negative.
int32_t SignedCoordinate(uint32_t value);
// G_TEXRECT (or, flipped, G_TEXRECTFLIP) from w0, w1 and the two following
// commands' second words. In fill and copy mode the lower-right corner's
// column and row are covered too, and copy mode's step along x is per pixel.
TextureRectangle DecodeTextureRectangle(bool flipped = false);
// G_FILLRECT's corners as console pixels, the lower-right corner's column
// and row covered in fill and copy mode.
RectangleCorners FillRectangleCorners();
// 10.2 corners as console pixels; family 6 squeezes y about the screen's middle.
RectangleCorners CornersOf(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
// The coordinates of one tile (the rectangle's or the one after it).
// Sampling the frame being drawn offsets the start texel by the texture
// image's place in the colour image and normalises by the target's 1024.
RectangleTexCoords RectangleCoordinates(const TextureRectangle &rect,
                                        const RectangleCorners &corners, uint32_t tile,
                                        bool frameSampling);
// The passes of a texture rectangle: the combiner for the cycle type, with
// shade factors dropped and a second pass that needs any other factor folded
// into one pass. The decode's own cached result is left as it was.
CombinerResult RectanglePasses(uint32_t cycleType);
// Red, green, blue and alpha of a rectangle from its first pass.
std::array<float, 4> RectangleColor(uint32_t colorFlags, uint32_t alphaFlags);

// rectangles.cpp

void FillRectangleCommand();         // G_FILLRECT 0xF6
void TextureRectangleCommand();      // G_TEXRECT 0xE4
void TextureRectangleFlipCommand();  // G_TEXRECTFLIP 0xE5

}  // namespace kova::rdp
