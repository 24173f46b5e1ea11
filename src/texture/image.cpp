// Image operations of the texture cache: the copies that stand in for the
// rasteriser's mirroring, repetition and clamping where OpenGL's own wrap
// modes cannot express a tile, resampling to power-of-two sizes, and the
// colour operations a single texture needs.
#include <algorithm>
#include <cstring>

#include "core/engine_api.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "texture/cache.h"

namespace kova::texture {

namespace {

// Enlarges, resamples and recolours texel images in buffers the caller owns. The mirror, wrap,
// repeat and clamp-extend functions grow an image in place: each checks the grown size against
// kTileTexelCapacity first and returns false with the image untouched if it does not fit. Growth
// in S has to move the rows apart through WidenRows, while growth in T only appends rows below.
// ExtendToBounds builds on the two wraps, and MergeTextures chains mirroring, extension,
// RescaleImage and repetition in that order.
bool Fits(uint64_t width, uint64_t height) { return width * height <= kTileTexelCapacity; }

Texel *Row(const Image &image, uint32_t y) { return image.texels + size_t{y} * image.width; }

// Widens every row to newWidth texels in place, bottom row first so that no
// row is overwritten before it has moved; fill completes each widened row
// from its first width texels.
template <typename Fill>
void WidenRows(Image &image, uint32_t newWidth, Fill fill) {
  const uint32_t width = image.width;
  for (uint32_t y = image.height; y-- > 0;) {
    Texel *to = image.texels + size_t{y} * newWidth;
    // The old and new places of a row can overlap, hence memmove: widening 4 texels to 6 moves row
    // 1 from texels 4-7 to 6-9.
    std::memmove(to, image.texels + size_t{y} * width, size_t{width} * sizeof(Texel));
    fill(to, width);
  }
  image.width = newWidth;
}

}  // namespace

// Rounds up but stops at 512: 5 gives 8, 0 gives 1, and 600 gives 512, so a larger image is shrunk
// when rescaled to it.
uint32_t PowerOfTwoSize(uint32_t size) {
  uint32_t power = 1;
  while (power < size && power < 512) power <<= 1;
  return power;
}

// Appends each row reversed, edge texel included: abc becomes abccba.
bool MirrorS(Image &image) {
  if (!Fits(2ull * image.width, image.height)) return false;
  WidenRows(image, 2 * image.width,
            [](Texel *row, uint32_t width) { std::reverse_copy(row, row + width, row + width); });
  return true;
}

bool MirrorT(Image &image) {
  if (!Fits(image.width, 2ull * image.height)) return false;
  const uint32_t height = image.height;
  // The old height places both source and target rows: with 3 rows, rows 3, 4 and 5 copy rows 2, 1
  // and 0.
  for (uint32_t y = 0; y < height; ++y) {
    std::copy_n(Row(image, height - 1 - y), image.width, Row(image, height + y));
  }
  image.height = 2 * height;
  return true;
}

// width is the new width in texels, not a count, and need not be a multiple of the old one: abcd
// wrapped to 6 gives abcdab. An empty image is refused because it has no period to copy.
bool WrapS(Image &image, uint32_t width) {
  if (image.width == 0 || width < image.width || !Fits(width, image.height)) return false;
  WidenRows(image, width, [width](Texel *row, uint32_t period) {
    // Reads texels this same loop has written, which carries the pattern past twice the period.
    for (uint32_t x = period; x < width; ++x) row[x] = row[x - period];
  });
  return true;
}

// An empty image succeeds unchanged, unlike in ClampExtendS, but a count of 0 fails. The size is
// checked in 64 bits before the 32-bit product is passed on.
bool RepeatS(Image &image, uint32_t count) {
  if (count == 0 || !Fits(uint64_t{count} * image.width, image.height)) return false;
  return image.width == 0 || WrapS(image, count * image.width);
}

// Continues each row with its last texel, so a row must have one: ab with count 3 becomes abbbbb.
bool ClampExtendS(Image &image, uint32_t count) {
  if (count == 0 || image.width == 0 || !Fits(uint64_t{count} * image.width, image.height)) {
    return false;
  }
  WidenRows(image, count * image.width, [count](Texel *row, uint32_t width) {
    std::fill_n(row + width, (count - 1) * width, row[width - 1]);
  });
  return true;
}

bool WrapT(Image &image, uint32_t height) {
  if (image.height == 0 || height < image.height || !Fits(image.width, height)) return false;
  for (uint32_t y = image.height; y < height; ++y) {
    std::copy_n(Row(image, y - image.height), image.width, Row(image, y));
  }
  // Set only after the loop, which uses the old height as its period.
  image.height = height;
  return true;
}

bool RepeatT(Image &image, uint32_t count) {
  if (count == 0 || !Fits(image.width, uint64_t{count} * image.height)) return false;
  return image.height == 0 || WrapT(image, count * image.height);
}

bool ClampExtendT(Image &image, uint32_t count) {
  if (count == 0 || image.height == 0 || !Fits(image.width, uint64_t{count} * image.height)) {
    return false;
  }
  const uint32_t height = image.height;
  const Texel *last = Row(image, height - 1);
  for (uint32_t y = height; y < count * height; ++y) std::copy_n(last, image.width, Row(image, y));
  image.height = count * height;
  return true;
}

namespace {

// One axis of ExtendToBounds: the image continued by wrap to the texels
// from lower to upper, both included; the growth, or 1 where it needs none.
float ExtendAxis(Image &image, uint32_t Image::*size, bool (*wrap)(Image &, uint32_t),
                 uint8_t &clamp, uint8_t mask, uint16_t lower, uint16_t upper) {
  // Signed 64-bit, so corners in reverse order give an extent of zero or less, which the test
  // below turns into no growth.
  const int64_t extent = int64_t{upper} - lower + 1;
  const uint32_t period = image.*size;
  if (!clamp || mask == 0 || period == 0 || extent <= period) return 1.0f;
  if (extent <= kTileTexelCapacity && wrap(image, static_cast<uint32_t>(extent))) {
    // wrap has already stored the new size: a period of 32 with bounds 0 to 95 gives 96 / 32 = 3.
    return static_cast<float>(image.*size) / static_cast<float>(period);
  }
  // The image could not be extended, so the tile itself loses its clamp flag; MergeTextures then
  // repeats the image instead of stretching out its edge.
  clamp = 0;
  return 1.0f;
}

}  // namespace

BoundsGrowth ExtendToBounds(TileDescriptor &tile, Image &image) {
  // Braced initialisers run in order, so the T axis is checked against the capacity with the width
  // S has already grown to.
  return {
      .s = ExtendAxis(image, &Image::width, WrapS, tile.clamp_s, tile.mask_s, tile.uls, tile.lrs),
      .t = ExtendAxis(image, &Image::height, WrapT, tile.clamp_t, tile.mask_t, tile.ult, tile.lrt),
  };
}

// The caller sets the size of destination and must provide texels for all of it; no capacity is
// checked here. False comes only from a failed gluScaleImage.
bool RescaleImage(const Texel *source, uint32_t width, uint32_t height, const Image &destination) {
  if (width == 0 || height == 0) {
    // A tile never sized decodes to nothing: transparent black.
    std::fill_n(destination.texels, size_t{destination.width} * destination.height, Texel{});
    return true;
  }
  if (width == destination.width && height == destination.height) {
    std::copy_n(source, size_t{width} * height, destination.texels);
    return true;
  }
  // Both images count: 32x32 to 64x64 adds 1024 + 4096 = 5120.
  CountWork(WorkKind::RescaledPixel,
            uint64_t{width} * height + uint64_t{destination.width} * destination.height);
  return gluScaleImage(GL_RGBA, static_cast<GLint>(width), static_cast<GLint>(height),
                       GL_UNSIGNED_BYTE, source, static_cast<GLint>(destination.width),
                       static_cast<GLint>(destination.height), GL_UNSIGNED_BYTE,
                       destination.texels) == 0;
}

// Colour and alpha are chosen separately, each by its own group of bits; other bits are ignored.
// Colour rules use the alpha the texel came with, whatever the alpha rule then stores.
void TransformSingleTexture(Texel *texels, uint32_t count, uint32_t bits) {
  const uint32_t colorBits =
      bits & (texmode::UseT0 | texmode::UseMT0Alpha | texmode::UseT0Iv | texmode::UseMT0AlphaIv);
  const uint32_t alphaBits = bits & (texmode::UseT0Alpha | texmode::UseT0AlphaIv);
  for (Texel *texel = texels; texel != texels + count; ++texel) {
    const uint32_t a = texel->a;
    const auto color = [&](uint32_t v) -> uint32_t {
      switch (colorBits) {
        case 0: return 255;
        case texmode::UseT0: return v;
        case texmode::UseMT0Alpha: return a;
        // The shift divides by 256, not 255, so 255 times 255 gives 254.
        case texmode::UseT0 | texmode::UseMT0Alpha: return (v * a) >> 8;
        case texmode::UseT0Iv: return 255 - v;
        case texmode::UseT0 | texmode::UseT0Iv: return ((255 - v) * v) >> 8;
        case texmode::UseMT0Alpha | texmode::UseT0Iv: return ((255 - v) * a) >> 8;
        case texmode::UseMT0AlphaIv: return 255 - a;
        case texmode::UseT0 | texmode::UseMT0AlphaIv: return (v * (255 - a)) >> 8;
        case texmode::UseT0Iv | texmode::UseMT0AlphaIv: return ((255 - v) * (255 - a)) >> 8;
        default: return 255;  // products the fixed function cannot make: white
      }
    };
    texel->r = static_cast<uint8_t>(color(texel->r));
    texel->g = static_cast<uint8_t>(color(texel->g));
    texel->b = static_cast<uint8_t>(color(texel->b));
    switch (alphaBits) {
      case 0: texel->a = 255; break;
      case texmode::UseT0Alpha: break;
      case texmode::UseT0AlphaIv: texel->a = static_cast<uint8_t>(255 - a); break;
      // Both alpha bits are set here: 128 gives (127 * 128) >> 8 = 63.
      default: texel->a = static_cast<uint8_t>(((255 - a) * a) >> 8); break;
    }
  }
}

}  // namespace kova::texture
