// The texture cache: the current tile, as the combiner uses it, turned into a
// bound OpenGL texture, and the images built on the way.
#pragma once

#include <cstdint>

#include "core/render_state.h"

namespace kova::texture {

// checksum.cpp

// Checksum of a tile's bytes in Tmem, its palette and its sampling modes,
// mixed with TexMode; stored in the tile's CRC. A tile above 131072 texels
// gets -2.
uint32_t TextureChecksum(TileDescriptor &tile);

// cache.cpp

// Binds the texture of the current tile (and of the tile after it when
// TexMode uses a second texture) to GL_TEXTURE_2D, from the cache or newly
// built, and sets CoordDivisorS/T and CoordTileS/T. Returns 1, or 0 when no
// texture could be made (the bound texture is left as it was).
int32_t BindTileTexture();
// The same for a draw's own texture factors and tile (a pass's TexMode, a
// rectangle's tile): TexMode and the current tile are left as they were.
int32_t BindTileTextureFor(uint32_t texMode, int32_t tile);
// A flush starts from no texture factors; each pass binds its own.
void ClearTexMode();
// Cartridge close: deletes every cached texture and releases the working
// images. Needs the context the textures were made in.
void FreeTextures();
// Cartridge open: forgets every entry. The textures themselves went with
// the context they were made in.
void ClearTextureCacheTable();

// image.cpp

// A picture being built: texels row after row, in a buffer of
// kTileTexelCapacity texels.
struct Image {
  Texel *texels;
  uint32_t width;
  uint32_t height;
};

// The smallest power of two not below size, at most 512.
uint32_t PowerOfTwoSize(uint32_t size);

// Each operation changes the image in place and returns false, changing
// nothing, when its result would not fit in kTileTexelCapacity texels.
bool MirrorS(Image &image);  // each row followed by itself reversed
bool MirrorT(Image &image);  // the rows followed by themselves bottom-up
// Each row continued to width texels, texel x being texel x mod the old
// width; the rows continued to height, row y being row y mod the old height.
bool WrapS(Image &image, uint32_t width);
bool WrapT(Image &image, uint32_t height);
bool RepeatS(Image &image, uint32_t count);
bool RepeatT(Image &image, uint32_t count);
bool ClampExtendS(Image &image, uint32_t count);  // rows continued by their last texel
bool ClampExtendT(Image &image, uint32_t count);  // the image continued by its last row

// How many times an image's period its extension to the tile's bounds spans,
// in s and in t.
struct BoundsGrowth {
  float s = 1.0f;
  float t = 1.0f;
};
// A clamped tile whose bounds reach past its masked texels: the rasteriser
// clamps the coordinate at the bounds first and then wraps it by the mask.
// The image (already mirrored where the tile mirrors) is continued by
// wrapping up to the bounds, so that OpenGL's clamp at the texture's edge is
// the clamp at the bounds. Where the continued image would not fit, that
// axis repeats instead: its clamp is cleared in the tile.
BoundsGrowth ExtendToBounds(TileDescriptor &tile, Image &image);

// Resamples width x height texels into the destination's size with
// gluScaleImage; a plain copy when the sizes agree. False when GLU fails.
bool RescaleImage(const Texel *source, uint32_t width, uint32_t height, const Image &destination);

// The colour operations the combiner asks of a single texture, applied to
// every texel. bits are the texture's six TexMode bits moved to bits 0-5.
void TransformSingleTexture(Texel *texels, uint32_t count, uint32_t bits);

// merge.cpp

// Integer product of two 8-bit values; note the operand order.
constexpr uint8_t Mul8(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * (y + 1)) >> 8); }

// One texel of two merged textures, by the colour and alpha bits of both.
Texel MergeTexel(Texel t0, Texel t1, uint32_t texMode);

struct MergedImage {
  uint32_t width = 0;  // the image is in the cache's upload buffer
  uint32_t height = 0;
  float CoordDivisorS = 1.0f;
  float CoordDivisorT = 1.0f;
};

// Brings the decoded textures of tiles t0 and t1 to a common size that
// respects their shifts, repeats or clamp-extends them so that their
// periods line up, and merges them texel by texel into the upload buffer.
// The working buffers must be allocated.
MergedImage MergeTextures(TileDescriptor &t0, TileDescriptor &t1);

}  // namespace kova::texture
