// The texture cache on the real headless context: hits and misses, the
// palette's part in the key, power-of-two sizes, clamps and mirrors, the
// single-texture colour operations read back from OpenGL, failures, dumps
// and freeing.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "backend/backend.h"
#include "backend/gl_extensions.h"
#include "capture/capture.h"
#include "output_fixture.h"
#include "plugin_reset.h"
#include "temp_folder.h"
#include "texture/tiles.h"
#include "texture_cache_fixture.h"

namespace kova::test {
namespace {

namespace tm = texmode;
constexpr uint32_t kColorAndAlpha = tm::UseT0 | tm::UseT0Alpha;

using TextureCacheBind = TextureCacheTest;

TEST_F(TextureCacheBind, SecondBindOfTheSameTileHits) {
  Rgba32Tile(0, 4, 4);
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  const GLuint first = BoundTexture();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(EntryCount(), 1u);

  backend::BindTexture(0);
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  EXPECT_EQ(BoundTexture(), first);
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(TextureCacheBind, TheKeyFollowsTheTilesBytesItsModeAndItsTexMode) {
  struct Case {
    const char *name;
    void (*change)();
    bool hit;
  };
  const Case cases[] = {
      {"first texel's byte", [] { rs.textures.Tmem[1] ^= 0x40; }, false},
      {"byte past the tile", [] { rs.textures.Tmem[1000] ^= 0x40; }, true},
      {"clamp t", [] { rs.textures.Tiles[0].clamp_t = 1; }, false},
      {"shift s", [] { rs.textures.Tiles[0].shift_s = 3; }, false},
      {"another tile", [] { rs.textures.Tiles[3].mirror_s = 1; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    texture::FreeTextures();
    ResetPlugin();
    Rgba32Tile(0, 4, 4);
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    const GLuint first = BoundTexture();
    c.change();
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    EXPECT_EQ(EntryCount(), c.hit ? 1u : 2u);
    EXPECT_EQ(BoundTexture() == first, c.hit);
  }
  // The same tile with other TexMode bits is another texture.
  ASSERT_EQ(Bind(tm::UseT0), 1);
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(TextureCacheBind, ColorIndexedKeysFollowTheirPalette) {
  struct Case {
    const char *name;
    uint8_t size;
    uint32_t slot;  // palette slot changed after the first bind
    bool hit;
  };
  const Case cases[] = {
      {"4-bit, its own bank", 0, 2 * 16 + 3, false},
      {"4-bit, another bank", 0, 5 * 16, true},
      {"8-bit, any entry", 1, 200, false},
      {"8-bit, first entry", 1, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    texture::FreeTextures();
    ResetPlugin();
    TileDescriptor &tile = rs.textures.Tiles[0];
    tile.format = 2;
    tile.size = c.size;
    tile.width = 8;
    tile.height = 8;
    tile.line = c.size == 0 ? 4 : 8;
    tile.palette = 2;
    for (uint32_t i = 0; i < 64; ++i) rs.textures.Tmem[i] = static_cast<uint8_t>(i * 37);
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    rs.textures.Tlut.slots[c.slot] ^= 0x1234;
    texture::RecomputePaletteChecksums();  // as a palette load does
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    EXPECT_EQ(EntryCount(), c.hit ? 1u : 2u);
  }
}

TEST_F(TextureCacheBind, TilesAreUploadedAtTheirOwnSizeElseAtPowersOfTwoUpTo512) {
  struct Case {
    bool nonPowerOfTwo;  // the context takes textures of any size
    GLint maxSize;       // its largest
    uint32_t width, height;
    GLint uploadedWidth, uploadedHeight;
  };
  const Case cases[] = {
      {true, 16384, 40, 20, 40, 20},  {true, 16384, 1024, 16, 1024, 16},
      {true, 16384, 32, 8, 32, 8},    {true, 512, 1024, 16, 512, 16},  // too wide for it
      {false, 16384, 40, 20, 64, 32}, {false, 16384, 1024, 16, 512, 16},
      {false, 16384, 32, 8, 32, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height
                 << (c.nonPowerOfTwo ? " any size" : " powers of two") << " up to " << c.maxSize);
    const ScopedTextureSizes sizes(c.nonPowerOfTwo, c.maxSize);
    texture::FreeTextures();
    I8Tile(0, c.width, c.height);  // 1024 x 16 fills Tmem exactly
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    const Size size = BoundSize();
    EXPECT_EQ(size.width, c.uploadedWidth);
    EXPECT_EQ(size.height, c.uploadedHeight);
    // The same coordinates either way: the divisors do not follow the size.
    EXPECT_EQ(rs.textures.CoordDivisorS, 1.0f);
    EXPECT_EQ(rs.textures.CoordDivisorT, 1.0f);
  }
}

// At its own size a tile's texels are uploaded exactly as decoded, with
// nothing resampled.
TEST_F(TextureCacheBind, ATileAtItsOwnSizeKeepsEveryTexel) {
  const ScopedTextureSizes sizes(true);
  TileDescriptor &tile = Rgba32Tile(0, 24, 20);
  tile.clamp_s = tile.clamp_t = 1;
  std::vector<Texel> decoded;
  for (uint32_t i = 0; i < 24 * 20; ++i) decoded.push_back(Pattern(0, i));
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  EXPECT_EQ(BoundTexels(), decoded);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), static_cast<GLint>(gl::kClampToEdge));
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), static_cast<GLint>(gl::kClampToEdge));
}

TEST_F(TextureCacheBind, RescalingResamplesTheDecodedTexels) {
  // Columns alternating 0x20 and 0x60, halved to 512: every pair averages
  // to 0x40.
  const ScopedTextureSizes sizes(false);
  I8Tile(0, 1024, 2);
  for (uint32_t i = 0; i < 2048; ++i) rs.textures.Tmem[i] = (i & 1) ? 0x60 : 0x20;
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  const std::vector<Texel> texels = BoundTexels();
  ASSERT_EQ(texels.size(), 1024u);
  EXPECT_EQ(std::count(texels.begin(), texels.end(), Texel{0x40, 0x40, 0x40, 0x40}), 1024);
}

// A clamped tile whose bounds reach past its mask: the coordinate is clamped
// at the bounds, then wrapped by the mask. The texture holds the wrapped
// texels up to the bounds and clamps at its edge; the coordinates, which
// count periods of the mask, are divided by the periods it holds.
TEST_F(TextureCacheBind, ClampedTileWiderThanItsMaskWrapsUpToItsBoundsAndClampsThere) {
  struct Case {
    uint16_t lrs;
    uint8_t mirror;
    GLint uploadedWidth;
    float divisor;
  };
  // A 32-wide tile with mask 5: one period is 32 texels, mirrored 64.
  const Case cases[] = {
      {31, 0, 32, 1.0f},  // within one period: as it is
      {63, 0, 64, 2.0f}, {63, 1, 64, 1.0f}, {95, 1, 96, 1.5f}, {79, 0, 80, 2.5f},
  };
  const ScopedTextureSizes sizes(true);
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "lrs " << c.lrs << " mirror " << int{c.mirror});
    texture::FreeTextures();
    TileDescriptor &tile = Rgba32Tile(0, 32, 4);
    tile.mask_s = 5;
    tile.clamp_s = 1;
    tile.mirror_s = c.mirror;
    tile.scale_s = tile.scale_t = 1.0f / 32;
    tile.uls = 0;
    tile.lrs = c.lrs;
    tile.lrt = 3;
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    EXPECT_EQ(tile.clamp_s, 1);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), static_cast<GLint>(gl::kClampToEdge));
    EXPECT_EQ(rt.textures.cache.Entries.back().clampS, 1u);
    ASSERT_EQ(BoundSize().width, c.uploadedWidth);
    EXPECT_EQ(rs.textures.CoordDivisorS, c.divisor);
    EXPECT_EQ(rs.textures.CoordDivisorT, 1.0f);
    // Texel x of each row is the tile's texel x mod 32, mirrored in odd
    // periods where the tile mirrors.
    const std::vector<Texel> texels = BoundTexels();
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < static_cast<uint32_t>(c.uploadedWidth); ++x) {
        const uint32_t column = (c.mirror && (x / 32) % 2 == 1) ? 31 - x % 32 : x % 32;
        ASSERT_EQ(texels[y * c.uploadedWidth + x], Pattern(0, y * 32 + column)) << x << ", " << y;
      }
    }
    // A hit restores the divisor.
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    EXPECT_EQ(rs.textures.CoordDivisorS, c.divisor);
  }
}

TEST_F(TextureCacheBind, ClampedBoundsInBothDirectionsAndWithoutTexturesOfAnySize) {
  struct Case {
    bool nonPowerOfTwo;
    uint16_t lower;  // lrs and lrt over an 8 x 8 mask, clamped both ways
    GLint uploaded;
    float divisor;
  };
  // 16 x 16 bounds: the pattern twice each way, at any size or as a power of
  // two; 12 x 12 without textures of any size: resampled to 16 x 16.
  for (const Case &c : {Case{true, 15, 16, 2.0f}, Case{false, 15, 16, 2.0f},
                        Case{true, 11, 12, 1.5f}, Case{false, 11, 16, 1.5f}}) {
    SCOPED_TRACE(testing::Message() << "bounds to " << c.lower
                                    << (c.nonPowerOfTwo ? ", any size" : ", powers of two"));
    const ScopedTextureSizes sizes(c.nonPowerOfTwo);
    texture::FreeTextures();
    TileDescriptor &tile = Rgba32Tile(0, 8, 8);
    tile.mask_s = tile.mask_t = 3;
    tile.clamp_s = tile.clamp_t = 1;
    tile.lrs = tile.lrt = c.lower;
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    ASSERT_EQ(BoundSize().width, c.uploaded);
    ASSERT_EQ(BoundSize().height, c.uploaded);
    EXPECT_EQ(rs.textures.CoordDivisorS, c.divisor);
    EXPECT_EQ(rs.textures.CoordDivisorT, c.divisor);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), static_cast<GLint>(gl::kClampToEdge));
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), static_cast<GLint>(gl::kClampToEdge));
    if (c.lower == 15) {
      const std::vector<Texel> texels = BoundTexels();
      EXPECT_EQ(texels[16 * 15 + 15], Pattern(0, 8 * 7 + 7));
      EXPECT_EQ(texels[16 * 9 + 10], Pattern(0, 8 * 1 + 2));
    }
  }
}

TEST_F(TextureCacheBind, BoundsTooLargeToHoldRepeatTheTileInstead) {
  // 2048 texels of bounds over a 32 x 1024 tile: 2 Mi texels, more than a
  // working image holds. That axis repeats; the other keeps its clamp.
  TileDescriptor &tile = I8Tile(0, 32, 1024);
  tile.mask_s = 5;
  tile.clamp_s = tile.clamp_t = 1;
  tile.lrs = 2047;
  tile.lrt = 1023;
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  EXPECT_EQ(tile.clamp_s, 0);
  EXPECT_EQ(tile.clamp_t, 1);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), static_cast<GLint>(gl::kClampToEdge));
  EXPECT_EQ(rs.textures.CoordDivisorS, 1.0f);
}

TEST_F(TextureCacheBind, UploadSettings) {
  Rgba32Tile(0, 4, 4).clamp_t = 1;
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), static_cast<GLint>(gl::kClampToEdge));
  EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  GLint environment = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
  EXPECT_EQ(environment, GL_MODULATE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCacheBind, SingleTextureColorOperationsReadBack) {
  struct Case {
    const char *name;
    uint32_t texMode;
    uint32_t tile;  // the tile whose texels are uploaded
    Texel (*expected)(Texel decoded);
  };
  const Case cases[] = {
      {"colour and alpha: unchanged", kColorAndAlpha, 0, [](Texel t) { return t; }},
      {"colour alone: alpha 255", tm::UseT0, 0,
       [](Texel t) {
         return Texel{t.r, t.g, t.b, 255};
       }},
      {"alpha as colour and its inverse: white", tm::UseMT0Alpha | tm::UseMT0AlphaIv, 0,
       [](Texel) {
         return Texel{255, 255, 255, 255};
       }},
      {"inverse colour, alpha", tm::UseT0Iv | tm::UseT0Alpha, 0,
       [](Texel t) {
         return Texel{static_cast<uint8_t>(255 - t.r), static_cast<uint8_t>(255 - t.g),
                      static_cast<uint8_t>(255 - t.b), t.a};
       }},
      {"second texture's colour and alpha: unchanged", tm::UseT1 | tm::UseT1Alpha, 1,
       [](Texel t) { return t; }},
      {"second texture's colour alone: alpha 255", tm::UseT1, 1,
       [](Texel t) {
         return Texel{t.r, t.g, t.b, 255};
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    texture::FreeTextures();
    Rgba32Tile(0, 4, 2, 0);
    Rgba32Tile(1, 4, 2, 16);
    ASSERT_EQ(Bind(c.texMode), 1);
    std::vector<Texel> expected;
    for (uint32_t i = 0; i < 8; ++i) expected.push_back(c.expected(Pattern(c.tile, i)));
    EXPECT_EQ(BoundTexels(), expected);
    EXPECT_EQ(rs.textures.CoordTileS, c.tile);
    EXPECT_EQ(rs.textures.CoordTileT, c.tile);
  }
}

TEST_F(TextureCacheBind, MirroredTileIsUploadedWithItsMirrorImage) {
  TileDescriptor &tile = Rgba32Tile(0, 2, 2);
  tile.mirror_s = 1;
  tile.mirror_t = 1;
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  const Texel a = Pattern(0, 0), b = Pattern(0, 1), c = Pattern(0, 2), d = Pattern(0, 3);
  EXPECT_EQ(BoundTexels(), (std::vector<Texel>{a, b, b, a, c, d, d, c,  //
                                               c, d, d, c, a, b, b, a}));
}

TEST_F(TextureCacheBind, DivisorsAndTileChoiceAreSetOnAMissAndRestoredOnAHit) {
  struct Case {
    const char *name;
    uint32_t texMode;
    float scale;  // G_TEXTURE scale of both axes
    float divisor;
    uint32_t coordTile;
  };
  const Case cases[] = {
      {"texture 0, mirrored, scale 0", kColorAndAlpha, 0.0f, 2.0f, 0},
      {"texture 0, mirrored, scaled", kColorAndAlpha, 1.0f / 32, 1.0f, 0},
      {"texture 1, mirrored", tm::UseT1, 1.0f / 32, 2.0f, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    texture::FreeTextures();
    ResetPlugin();
    for (uint32_t index : {0u, 1u}) {
      TileDescriptor &tile = Rgba32Tile(index, 4, 4, 16 * index);
      tile.mirror_s = 1;
      tile.mirror_t = 1;
      tile.scale_s = tile.scale_t = c.scale;
    }
    ASSERT_EQ(Bind(c.texMode), 1);
    const GLuint name = BoundTexture();
    // Something else in between, then the same again from the cache.
    ASSERT_EQ(Bind(0), 1);
    EXPECT_EQ(rs.textures.CoordTileS, 0u);
    EXPECT_EQ(rs.textures.CoordDivisorS, 1.0f);
    ASSERT_EQ(Bind(c.texMode), 1);
    EXPECT_EQ(BoundTexture(), name);
    EXPECT_EQ(rs.textures.CoordDivisorS, c.divisor);
    EXPECT_EQ(rs.textures.CoordDivisorT, c.divisor);
    EXPECT_EQ(rs.textures.CoordTileS, c.coordTile);
    EXPECT_EQ(rs.textures.CoordTileT, c.coordTile);
  }
}

TEST_F(TextureCacheBind, TextureZeroAloneTakesTheLoadTilesMirrorWhereItDoesNotClamp) {
  struct Case {
    const char *name;
    uint32_t texMode;
    uint8_t clampS;
    uint8_t mirrorAfter;
  };
  const Case cases[] = {
      {"alone, wrapping", kColorAndAlpha, 0, 1},
      {"alone, clamped", kColorAndAlpha, 1, 0},
      {"with texture 1", kColorAndAlpha | tm::UseT1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    texture::FreeTextures();
    ResetPlugin();
    rs.textures.Tiles[7].mirror_s = 1;
    Rgba32Tile(0, 4, 4).clamp_s = c.clampS;
    Rgba32Tile(1, 4, 4, 16);
    ASSERT_EQ(Bind(c.texMode), 1);
    EXPECT_EQ(rs.textures.Tiles[0].mirror_s, c.mirrorAfter);
    EXPECT_EQ(rs.textures.Tiles[0].mirror_t, 0);
  }
}

TEST_F(TextureCacheBind, NeitherTextureNamedBindsAnEmptyTexture) {
  ASSERT_EQ(Bind(0), 1);
  EXPECT_NE(BoundTexture(), 0u);
  EXPECT_EQ(BoundSize().width, 0);
  EXPECT_EQ(rs.textures.CoordDivisorS, 1.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCacheBind, TooLargeTilesBindNothingAndMakeNoEntry) {
  struct Case {
    const char *name;
    uint32_t width, height;
  };
  // Above 262080 texels the bind stops; above 131072 decoding refuses.
  for (const Case &c :
       {Case{"above the bind limit", 512, 513}, Case{"above the decode limit", 400, 400}}) {
    SCOPED_TRACE(c.name);
    GLuint previous = 0;
    glGenTextures(1, &previous);
    backend::BindTexture(previous);
    TileDescriptor &tile = rs.textures.Tiles[0];
    tile.width = c.width;
    tile.height = c.height;
    tile.line = 8;
    EXPECT_EQ(Bind(kColorAndAlpha), 0);
    EXPECT_EQ(BoundTexture(), previous);
    EXPECT_EQ(EntryCount(), 0u);
    EXPECT_EQ(tile.crc, -2);
    glDeleteTextures(1, &previous);
  }
}

TEST_F(TextureCacheBind, ChecksumOfATileRunningPastTheEndOfTmemWraps) {
  // The last 64-bit word, 64 rows of 4 KiB: the reads go round Tmem.
  TileDescriptor &tile = rs.textures.Tiles[0];
  tile.format = 4;
  tile.size = 1;
  tile.tmem = 0x7FF;
  tile.line = 4088;
  tile.width = 1024;
  tile.height = 64;
  const uint32_t first = texture::TextureChecksum(tile);
  EXPECT_EQ(static_cast<uint32_t>(tile.crc), first);
  rs.textures.Tmem[0] ^= 1;  // read after wrapping
  EXPECT_NE(texture::TextureChecksum(tile), first);
}

// The checksum as its rule states it, byte by byte and without any memo.
uint32_t ReferenceChecksum(const TileDescriptor &tile) {
  const uint32_t clamps = uint32_t{tile.clamp_t} << 6 | tile.clamp_s;
  const uint32_t mirrors = uint32_t{tile.mirror_t} << 6 | tile.mirror_s;
  uint32_t crc = ((clamps * 2) ^ mirrors) << 13;
  crc ^= tile.tmem ^ rs.textures.TexMode;
  crc ^= (0x1100u << (tile.lrt & 31)) | (5u << (tile.lrs & 31));
  crc ^= (0x900u << (tile.ult & 31)) | (3u << (tile.uls & 31));
  crc ^= (3u << tile.shift_s) ^ (5u << tile.shift_t);
  uint32_t rows = tile.mask_t != 0 ? 1u << tile.mask_t : tile.height;
  const uint32_t stride = std::max(tile.line / 4, 1u);
  uint32_t columns = stride;
  if (rows > 2) --rows;
  if (columns > 2) --columns;
  // One pass over Tmem at most: further rows would read its bytes again.
  rows = std::min(rows, (kTmemSize + 4 * stride - 1) / (4 * stride));
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t n = 0; n < columns; ++n) {
      const uint32_t k = (8 * tile.tmem + 4 * (r * stride + n)) & 0x3FFC;
      const uint8_t *b = rs.textures.Tmem + k;
      const uint32_t w = b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24;
      crc = std::rotl(std::rotr(crc, static_cast<int>(r & 15) + 7) + w,
                      static_cast<int>(n & 15) + 9) ^
            w;
    }
  }
  return crc;
}

// Checksums taken again over unchanged bytes are remembered; every change
// of a byte the checksum reads, of the tile or of TexMode must still show.
TEST_F(TextureCacheBind, RepeatedChecksumsFollowEveryByteTheyRead) {
  for (uint32_t i = 0; i < kTmemSize; ++i) rs.textures.Tmem[i] = static_cast<uint8_t>(i * 37 + 5);
  TileDescriptor &tile = rs.textures.Tiles[2];
  tile.format = 0;
  tile.size = 2;
  tile.tmem = 0x40;
  tile.line = 128;
  tile.width = 64;
  tile.height = 64;
  const uint32_t first = texture::TextureChecksum(tile);
  ASSERT_EQ(first, ReferenceChecksum(tile));
  struct Change {
    const char *name;
    void (*apply)();
    bool same;
  };
  const Change changes[] = {
      {"nothing", [] {}, true},
      {"first byte read", [] { rs.textures.Tmem[0x200] ^= 1; }, false},
      {"first byte again", [] { rs.textures.Tmem[0x200] ^= 1; }, true},
      {"a byte in the middle", [] { rs.textures.Tmem[0x200 + 4000] += 3; }, false},
      {"the middle byte again", [] { rs.textures.Tmem[0x200 + 4000] -= 3; }, true},
      {"a last column, never read", [] { rs.textures.Tmem[0x200 + 124] ^= 0xFF; }, true},
      {"a byte past the tile", [] { rs.textures.Tmem[0x200 + 64 * 128] ^= 0xFF; }, true},
      {"TexMode", [] { rs.textures.TexMode = 3; }, false},
      {"TexMode again", [] { rs.textures.TexMode = 0; }, true},
      {"the tile's start", [] { rs.textures.Tiles[2].tmem = 0x48; }, false},
      {"the start again", [] { rs.textures.Tiles[2].tmem = 0x40; }, true},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.name);
    change.apply();
    const uint32_t sum = texture::TextureChecksum(tile);
    EXPECT_EQ(sum, ReferenceChecksum(tile));
    EXPECT_EQ(sum == first, change.same);
    EXPECT_EQ(static_cast<uint32_t>(tile.crc), sum);
  }
  // More distinct contents than there are memos, then each of them again.
  std::vector<uint32_t> sums;
  for (uint8_t v = 0; v < 20; ++v) {
    rs.textures.Tmem[0x300] = v;
    sums.push_back(texture::TextureChecksum(tile));
  }
  for (uint8_t v = 0; v < 20; ++v) {
    rs.textures.Tmem[0x300] = v;
    EXPECT_EQ(texture::TextureChecksum(tile), sums[v]) << int{v};
    EXPECT_EQ(texture::TextureChecksum(tile), ReferenceChecksum(tile)) << int{v};
  }
}

// Rows of every length the sum unrolls differently (within a run of 16 and
// across runs), rows that run past the end of Tmem and wrap, and tiles whose
// rows would wrap round all of Tmem many times.
TEST_F(TextureCacheBind, ChecksumOfEveryRowLayoutFollowsTheRule) {
  for (uint32_t i = 0; i < kTmemSize; ++i) rs.textures.Tmem[i] = static_cast<uint8_t>(i * 13 + 7);
  struct Layout {
    uint32_t lineWords;  // words a row is apart
    uint32_t rows;       // height, or 0 for a mask of 15
    uint32_t tmem;       // start, in 8-byte units
  };
  std::vector<Layout> layouts;
  for (uint32_t words = 1; words <= 40; ++words) layouts.push_back({words, 8, 0x10});
  layouts.push_back({16, 64, 2000});    // past the end of Tmem
  layouts.push_back({1022, 4, 0x1F0});  // the longest line, wrapping
  layouts.push_back({1022, 0, 0});      // 32,768 rows of the longest line
  layouts.push_back({2, 0, 5});         // 32,768 short rows
  for (const Layout &l : layouts) {
    SCOPED_TRACE(testing::Message()
                 << l.lineWords << " words a row, " << l.rows << " rows at " << l.tmem);
    TileDescriptor &tile = rs.textures.Tiles[3];
    tile = {};
    tile.line = static_cast<uint16_t>(4 * l.lineWords);
    tile.tmem = static_cast<uint16_t>(l.tmem);
    tile.width = 1;
    tile.height = l.rows == 0 ? 1 : l.rows;
    tile.mask_t = l.rows == 0 ? 15 : 0;
    rs.engine.task = {};
    EXPECT_EQ(texture::TextureChecksum(tile), ReferenceChecksum(tile));
    // The work counted is the words summed: at most one pass over Tmem.
    const uint64_t summed = rs.engine.task.Amount[static_cast<uint32_t>(WorkKind::ChecksumWord)];
    EXPECT_LE(summed, kTmemSize / 4 + 1022u);
  }
}

// Beyond its budget the cache frees the textures used least recently; one
// used again since stays, and a freed one comes back built anew, the same.
TEST_F(TextureCacheBind, TheBudgetHoldsAndAFreedTextureComesBackTheSame) {
  rs.settings.TextureCacheMB = 16;  // the smallest budget: 64 textures of 256 KiB
  constexpr uint64_t kBudget = 16u << 20;
  constexpr uint64_t kTextureBytes = 256 * 256 * 4;
  Rgba32Tile(0, 256, 256);  // 256 KiB of texels, read round Tmem
  const auto bindVariant = [](uint32_t v) {
    rs.textures.Tmem[0] = static_cast<uint8_t>(v);
    rs.textures.Tmem[1] = static_cast<uint8_t>(v >> 8);
    return Bind(kColorAndAlpha);
  };
  ASSERT_EQ(bindVariant(0), 1);
  const GLuint first = BoundTexture();
  const std::vector<Texel> firstTexels = BoundTexels();
  ASSERT_EQ(bindVariant(1), 1);
  const GLuint second = BoundTexture();
  for (uint32_t v = 2; v < 200; ++v) {
    ASSERT_EQ(bindVariant(v), 1);
    if (v % 10 == 0) {
      ASSERT_EQ(bindVariant(1), 1);  // the second texture stays in use
    }
    EXPECT_LE(rt.textures.cache.ResidentBytes, kBudget) << "after " << v;
  }
  EXPECT_GE(rt.textures.cache.ResidentBytes, kBudget - kTextureBytes);
  EXPECT_FALSE(glIsTexture(first)) << "the least recently used texture was freed";
  ASSERT_EQ(bindVariant(1), 1);
  EXPECT_EQ(BoundTexture(), second) << "a texture in use is kept";
  // The freed texture's key is found no more: it is built again, the same.
  ASSERT_EQ(bindVariant(0), 1);
  EXPECT_NE(BoundTexture(), 0u);
  EXPECT_TRUE(BoundTexels() == firstTexels);
  EXPECT_LE(rt.textures.cache.ResidentBytes, kBudget);
  // Every entry still held is reachable through its chain and vice versa.
  size_t chained = 0;
  for (uint32_t head : rt.textures.cache.ChainHeads) {
    for (uint32_t link = head; link != 0; link = rt.textures.cache.Entries[link - 1].next) {
      EXPECT_TRUE(glIsTexture(backend::Objects().cachedTextures[link - 1]));
      ++chained;
    }
  }
  EXPECT_EQ(chained * kTextureBytes, rt.textures.cache.ResidentBytes);
}

TEST_F(TextureCacheBind, FreeingDeletesEveryTextureAcrossBatches) {
  // More names than one delete call takes.
  std::vector<GLuint> names;
  Rgba32Tile(0, 2, 2);
  for (uint32_t i = 0; i < 1030; ++i) {
    rs.textures.Tmem[0] = static_cast<uint8_t>(i);
    rs.textures.Tmem[1] = static_cast<uint8_t>(i >> 8);
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    names.push_back(BoundTexture());
  }
  ASSERT_EQ(EntryCount(), 1030u);
  const auto alive = [&names] {
    size_t count = 0;
    for (GLuint name : names) count += glIsTexture(name) ? 1 : 0;
    return count;
  };
  ASSERT_EQ(alive(), 1030u);
  texture::FreeTextures();
  EXPECT_EQ(alive(), 0u);
  EXPECT_EQ(EntryCount(), 0u);
  for (uint32_t head : rt.textures.cache.ChainHeads) ASSERT_EQ(head, 0u);
  EXPECT_TRUE(rt.textures.UploadBuffer.empty());
  EXPECT_TRUE(rt.textures.MergeBuffers[0].empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The next bind allocates again and makes a new entry.
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(TextureCacheBind, EachNewTextureIsDumpedOnceAndKeepsItsNumber) {
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "%s",
                temp.Text().c_str());
  rs.settings.DumpTexture = 1;
  rt.capture.TextureDumpNumber = 7;
  rs.textures.CurrentTileIndex = 2;
  Rgba32Tile(2, 4, 2);
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  ASSERT_EQ(Bind(kColorAndAlpha), 1);  // a hit writes nothing
  rs.settings.DumpTexture = 0;

  EXPECT_EQ(rt.capture.TextureDumpNumber, 8);
  EXPECT_EQ(rs.textures.Tiles[2].slot, 2);
  const std::filesystem::path folder = temp.path / "Textures";
  EXPECT_TRUE(std::filesystem::exists(folder / "Texture0007_RGB.bmp"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Texture0007_Info.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Texture0008_RGB.bmp"));
  // 4 x 2 texels of three bytes, rows padded to 12 bytes, after 54 bytes.
  EXPECT_EQ(std::filesystem::file_size(folder / "Texture0007_RGB.bmp"), 54u + 2 * 12);
}

// A texture dump shows the image as it was uploaded: a 24 x 20 tile at its
// own size where the context takes any size, else at the 32 x 32 it was
// resampled to.
TEST_F(TextureCacheBind, TextureDumpsShowTheSizeUploaded) {
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "%s",
                temp.Text().c_str());
  struct Case {
    bool nonPowerOfTwo;
    uint32_t width, height;
  };
  int32_t number = 0;
  for (const Case &c : {Case{true, 24, 20}, Case{false, 32, 32}}) {
    SCOPED_TRACE(c.nonPowerOfTwo ? "any size" : "powers of two");
    const ScopedTextureSizes sizes(c.nonPowerOfTwo);
    texture::FreeTextures();
    rs.settings.DumpTexture = 1;
    rt.capture.TextureDumpNumber = number;
    Rgba32Tile(0, 24, 20);
    ASSERT_EQ(Bind(kColorAndAlpha), 1);
    rs.settings.DumpTexture = 0;
    char name[32];
    std::snprintf(name, sizeof name, "Texture%04i", number++);
    const std::filesystem::path folder = temp.path / "Textures";
    const std::vector<uint8_t> bitmap = ReadFileBytes(folder / (std::string(name) + "_RGB.bmp"));
    ASSERT_GE(bitmap.size(), 26u);
    const auto field = [&bitmap](size_t at) {
      return uint32_t{bitmap[at]} | uint32_t{bitmap[at + 1]} << 8 | uint32_t{bitmap[at + 2]} << 16 |
             uint32_t{bitmap[at + 3]} << 24;
    };
    EXPECT_EQ(field(18), c.width);
    EXPECT_EQ(field(22), c.height);
    const std::string info = ReadFileText(folder / (std::string(name) + "_Info.txt"));
    const std::string size = "Width = " + std::to_string(c.width) +
                             ", Height = " + std::to_string(c.height) + ", Tile no. = 0";
    EXPECT_EQ(info.rfind(size, 0), 0u) << info;
  }
}

// The one reset returns the plugin's own records to the load state with the
// console's: a cache, memo or buffer left over would outlive the state it
// was made from.
TEST_F(TextureCacheBind, TheResetReturnsTheRuntimeRecordsToTheLoadState) {
  I8Tile(0, 8, 8);
  ASSERT_EQ(Bind(kColorAndAlpha), 1);
  GLuint name = BoundTexture();
  ASSERT_EQ(EntryCount(), 1u);
  ASSERT_FALSE(rt.textures.TileTexels[0].empty());
  ASSERT_FALSE(rt.textures.UploadBuffer.empty());
  ASSERT_NE(rt.textures.ChecksumMemoClock, 0u);
  rt.batch.Pass = 7;
  rt.batch.VertexArraysReady = 1;
  rt.presentation.kept = {.Width = 640, .Height = 480, .Slot = 2, .Pending = 1};
  rt.presentation.PreviousVideoOrigin = 0x100;
  rt.capture.ScreenshotRequested = 1;
  rt.settings.Microcode.valid = true;
  rt.settings.LastParse.number = 3;
  rt.host.CoreStarted = true;

  ResetRenderState();
  EXPECT_EQ(EntryCount(), 0u);
  for (uint32_t head : rt.textures.cache.ChainHeads) ASSERT_EQ(head, 0u);
  EXPECT_EQ(rt.textures.cache.ResidentBytes, 0u);
  EXPECT_TRUE(rt.textures.TileTexels[0].empty());
  EXPECT_TRUE(rt.textures.UploadBuffer.empty());
  EXPECT_EQ(rt.textures.ChecksumMemoClock, 0u);
  for (const ChecksumMemo &memo : rt.textures.ChecksumMemos) ASSERT_FALSE(memo.used);
  EXPECT_EQ(rt.batch.Pass, 0u);
  EXPECT_EQ(rt.batch.VertexArraysReady, 0u);
  EXPECT_EQ(rt.presentation.kept.Pending, 0u);
  EXPECT_EQ(rt.presentation.kept.Slot, -1);
  EXPECT_EQ(rt.presentation.PreviousVideoOrigin, 0u);
  EXPECT_EQ(rt.capture.ScreenshotRequested, 0u);
  EXPECT_FALSE(rt.settings.Microcode.valid);
  EXPECT_EQ(rt.settings.LastParse.number, 0u);
  EXPECT_FALSE(rt.host.CoreStarted);
  // The console's records with them.
  EXPECT_EQ(rs.textures.Tiles[0].width, 0u);
  // The reset forgets the texture's name as a load would; the context keeps it.
  glDeleteTextures(1, &name);
}

using TextureCacheCartridge = OutputTest;

TEST_F(TextureCacheCartridge, RomClosedReleasesTheCacheAndRomOpenStartsEmpty) {
  TileDescriptor &tile = rs.textures.Tiles[0];
  tile.format = 4;
  tile.size = 1;
  tile.width = 8;
  tile.height = 8;
  tile.line = 8;
  rs.textures.TexMode = kColorAndAlpha;
  ASSERT_EQ(texture::BindTileTexture(), 1);
  rs.textures.TexMode = 0;
  ASSERT_EQ(rt.textures.cache.Entries.size(), 1u);

  RomClosed();
  EXPECT_TRUE(rt.textures.cache.Entries.empty());
  EXPECT_TRUE(rt.textures.UploadBuffer.empty());

  // An entry the table still named when the next cartridge opens is
  // forgotten, not bound from a context that no longer exists.
  rt.textures.cache.Entries.push_back({.key = 1});
  backend::CreateCachedTexture(1);
  rt.textures.cache.ChainHeads[1] = 1;
  RomOpen();
  EXPECT_TRUE(rt.textures.cache.Entries.empty());
  EXPECT_TRUE(backend::Objects().cachedTextures.empty());
  EXPECT_EQ(rt.textures.cache.ChainHeads[1], 0u);
}

}  // namespace
}  // namespace kova::test
