// Two textures merged into one: the product and inverse tables texel by
// texel, and whole merges through the cache with their repeat counts and
// divisors read back from OpenGL.
#include <gtest/gtest.h>

#include <vector>

#include "backend/gl_extensions.h"
#include "texture_cache_fixture.h"

namespace kova::test {
namespace {

namespace tm = texmode;

TEST(TextureMerge, Mul8TakesTheSecondOperandPlusOne) {
  struct Case {
    uint32_t x, y;
    uint8_t product;
  };
  for (const Case &c : {Case{255, 128, 128}, Case{128, 255, 128}, Case{255, 255, 255},
                        Case{0, 255, 0}, Case{255, 0, 0}, Case{100, 1, 0}, Case{200, 100, 78}}) {
    EXPECT_EQ(texture::Mul8(c.x, c.y), c.product) << c.x << " x " << c.y;
  }
}

TEST(TextureMerge, ColorAndAlphaTables) {
  // Red of texture 0 200, of texture 1 100; alphas 50 and 150.
  const Texel t0 = {200, 0, 255, 50};
  const Texel t1 = {100, 255, 0, 150};
  struct Case {
    const char *name;
    uint32_t texMode;
    uint8_t red, alpha;
  };
  const Case cases[] = {
      {"product", tm::UseT0 | tm::UseT1, 78, 255},  // 200 * 101 >> 8
      {"inverse of the product, not product of inverses", tm::UseT0Iv | tm::UseT1Iv, 177, 255},
      {"texture 1 times texture 0's alpha", tm::UseMT0Alpha | tm::UseT1, 19, 255},
      {"alpha weight dropped beside both colours", tm::UseT0 | tm::UseMT0Alpha | tm::UseT1, 78,
       255},
      {"inverse of texture 1 times its alpha", tm::UseT1Iv | tm::UseMT1AlphaIv, 197, 255},
      {"inverse alpha of texture 0", tm::UseMT0AlphaIv, 205, 255},
      {"texture 0 alone", tm::UseT0 | tm::UseT0Alpha, 200, 50},
      {"a combination without a rule", tm::UseT0 | tm::UseT0Iv | tm::UseT1, 255, 255},
      {"both alphas", tm::UseT0Alpha | tm::UseT1Alpha, 255, 29},  // 150 * 51 >> 8
      {"alpha times its inverse", tm::UseT0Alpha | tm::UseT0AlphaIv, 255, 40},
      {"alpha 1 times inverse alpha 0", tm::UseT0AlphaIv | tm::UseT1Alpha, 255, 120},
      {"alpha 0 times inverse alpha 1", tm::UseT0Alpha | tm::UseT1AlphaIv, 255, 20},
      {"alpha 1 and its inverse", tm::UseT1Alpha | tm::UseT1AlphaIv, 255, 167},
      {"both inverse alphas: no rule", tm::UseT0AlphaIv | tm::UseT1AlphaIv, 255, 255},
  };
  for (const Case &c : cases) {
    const Texel merged = texture::MergeTexel(t0, t1, c.texMode);
    EXPECT_EQ(merged.r, c.red) << c.name;
    EXPECT_EQ(merged.a, c.alpha) << c.name;
  }
  // Channels are merged independently.
  const Texel product = texture::MergeTexel(t0, t1, tm::UseT0 | tm::UseT1);
  EXPECT_EQ(product.g, 0);
  EXPECT_EQ(product.b, 0);
  EXPECT_EQ(texture::MergeTexel(t0, t1, tm::UseT0 | tm::UseMT1Alpha).b, texture::Mul8(255, 150));
}

using TextureMergeBind = TextureCacheTest;

// Texture 0: 4 x 2 at Tmem word 0; texture 1: 4 x 2 at word 16.
TEST_F(TextureMergeBind, EqualSizesAndShiftsMergeTexelByTexelWithoutRepetition) {
  Rgba32Tile(0, 4, 2, 0);
  Rgba32Tile(1, 4, 2, 16);
  const uint32_t mode = tm::UseT0 | tm::UseT1 | tm::UseT0Alpha;
  ASSERT_EQ(Bind(mode), 1);
  EXPECT_EQ(BoundSize().width, 4);
  EXPECT_EQ(BoundSize().height, 2);
  EXPECT_EQ(rs.textures.CoordDivisorS, 1.0f);
  EXPECT_EQ(rs.textures.CoordDivisorT, 1.0f);
  EXPECT_EQ(rs.textures.CoordTileS, 0u);
  std::vector<Texel> expected;
  for (uint32_t i = 0; i < 8; ++i)
    expected.push_back(texture::MergeTexel(Pattern(0, i), Pattern(1, i), mode));
  EXPECT_EQ(BoundTexels(), expected);
}

TEST_F(TextureMergeBind, LargerShiftOfTextureOneRepeatsTextureZero) {
  struct Case {
    const char *name;
    uint8_t clampS0;  // texture 0 clamps: extended by its last column instead
    uint32_t column[8];
  };
  const Case cases[] = {
      {"repeat", 0, {0, 1, 2, 3, 0, 1, 2, 3}},
      {"clamp extension", 1, {0, 1, 2, 3, 3, 3, 3, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    texture::FreeTextures();
    Rgba32Tile(0, 4, 2, 0).clamp_s = c.clampS0;
    Rgba32Tile(1, 4, 2, 16).shift_s = 1;
    // Colour from texture 0 alone; texture 1 takes part by its alpha.
    ASSERT_EQ(Bind(tm::UseT0 | tm::UseT1Alpha), 1);
    EXPECT_EQ(rs.textures.CoordDivisorS, 2.0f);
    EXPECT_EQ(rs.textures.CoordDivisorT, 1.0f);
    ASSERT_EQ(BoundSize().width, 8);
    ASSERT_EQ(BoundSize().height, 2);
    // Only one texture clamps, so the merged image wraps.
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    const std::vector<Texel> texels = BoundTexels();
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        const Texel source = Pattern(0, y * 4 + c.column[x]);
        const Texel merged = texels[y * 8 + x];
        EXPECT_EQ((Texel{merged.r, merged.g, merged.b, 0}),
                  (Texel{source.r, source.g, source.b, 0}))
            << "x " << x << " y " << y;
      }
    }
  }
}

TEST_F(TextureMergeBind, RightShiftOfTextureOneRepeatsItInT) {
  // Texture 1 shifted right by one (field 15) against texture 0 unshifted:
  // its period is half as long, so it repeats twice down the merged image
  // while texture 0 is stretched, and texture 0's coordinates are not
  // divided.
  Rgba32Tile(0, 4, 2, 0);
  Rgba32Tile(1, 4, 2, 16).shift_t = 15;
  ASSERT_EQ(Bind(tm::UseT1 | tm::UseT0Alpha), 1);
  EXPECT_EQ(rs.textures.CoordDivisorS, 1.0f);
  EXPECT_EQ(rs.textures.CoordDivisorT, 1.0f);
  ASSERT_EQ(BoundSize().height, 4);
  const std::vector<Texel> texels = BoundTexels();
  for (uint32_t y = 0; y < 4; ++y) {
    const Texel source = Pattern(1, (y % 2) * 4);
    EXPECT_EQ(texels[y * 4].r, source.r) << "row " << y;
  }
}

TEST_F(TextureMergeBind, BothClampingMakesTheMergedImageClamp) {
  Rgba32Tile(0, 4, 2, 0).clamp_s = 1;
  Rgba32Tile(1, 4, 2, 16).clamp_s = 1;
  ASSERT_EQ(Bind(tm::UseT0 | tm::UseT1), 1);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), static_cast<GLint>(gl::kClampToEdge));
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
  EXPECT_EQ(rt.textures.cache.Entries.back().clampS, 1u);
  EXPECT_EQ(rt.textures.cache.Entries.back().clampT, 0u);
}

// A clamped texture whose bounds reach past its mask is continued by its
// mask up to its bounds before the merge, as a single texture is: here two
// periods of 4 texels, so texture 0's coordinates are divided by 2.
TEST_F(TextureMergeBind, ClampedBoundsPastTheMaskAreWrappedUpToThemBeforeTheMerge) {
  struct Case {
    const char *name;
    uint8_t clampS1;  // texture 1 with the same bounds, clamped too
    GLint wrap;
  };
  const Case cases[] = {
      {"both clamped", 1, static_cast<GLint>(gl::kClampToEdge)},
      {"texture 1 repeats", 0, GL_REPEAT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    texture::FreeTextures();
    for (uint32_t index : {0u, 1u}) {
      TileDescriptor &tile = Rgba32Tile(index, 4, 2, 16 * index);
      tile.mask_s = 2;
      tile.clamp_s = index == 0 ? 1 : c.clampS1;
      tile.lrs = 7;
      tile.lrt = 1;
    }
    const uint32_t mode = tm::UseT0 | tm::UseT1 | tm::UseT0Alpha;
    ASSERT_EQ(Bind(mode), 1);
    EXPECT_EQ(rs.textures.CoordDivisorS, 2.0f);
    EXPECT_EQ(rs.textures.CoordDivisorT, 1.0f);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), c.wrap);
    ASSERT_EQ(BoundSize().width, 8);
    ASSERT_EQ(BoundSize().height, 2);
    std::vector<Texel> expected;
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        expected.push_back(
            texture::MergeTexel(Pattern(0, y * 4 + x % 4), Pattern(1, y * 4 + x % 4), mode));
      }
    }
    EXPECT_EQ(BoundTexels(), expected);
  }
}

}  // namespace
}  // namespace kova::test
