// Textured drawing through the texture cache: a textured triangle batch,
// a textured rectangle and a copy-mode rectangle, read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "output_fixture.h"
#include "pixel/batch.h"
#include "pixel/combiner.h"
#include "rdp/rectangles.h"
#include "texture/cache.h"
#include "texture/tiles.h"

namespace kova::test {
namespace {

using Color = std::vector<int>;
const Color kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255},
            kBlack = {0, 0, 0};

// (0 - 0) * 0 + TEXEL0 for colour and alpha.
void UseTextureAlone() {
  rs.combiner.keys = {0x3FFF, 0x3FF, 0x3FFF, 0x3FF, 0x3FFF | 0x3FFu << 16, 0x3FFF | 0x3FFu << 16};
}

// Slot 0 at two target pixels per console pixel, cleared to black, with
// the blender word 0 (source replaces destination) and no depth test.
class TexturedDraw : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    DrawIntoSlotZero();
    backend::SetCapability(kCapDepthTest, false);
    rs.rdp.OtherModeL = 0;
    rs.rdp.CycleType = 0;
    rs.textures.CurrentTileIndex = 0;
    QuadrantTile(0);
    UseTextureAlone();
  }
  void TearDown() override {
    texture::FreeTextures();
    OutputTest::TearDown();
  }

  // A 4 x 4 RGBA 32-bit tile in Tmem: red, green on the top two rows, blue,
  // white below, all opaque.
  static void QuadrantTile(uint32_t index) {
    TileDescriptor &tile = rs.textures.Tiles[index];
    tile.format = 0;
    tile.size = 3;
    tile.width = 4;
    tile.height = 4;
    tile.line = 16;
    tile.tmem = 0;
    tile.scale_s = 1.0f;
    tile.scale_t = 1.0f;
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 4; ++x) {
        const Color &c = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
        uint8_t *bytes = &rs.textures.Tmem[16 * y + 4 * x];
        for (int i = 0; i < 3; ++i) bytes[i] = static_cast<uint8_t>(c[i]);
        bytes[3] = 255;
      }
    }
    texture::RescaleTile(index);
  }

  // A target pixel, x from the left and y from the top.
  static Color TopDownPixel(int x, int y) {
    const std::vector<uint8_t> p = TargetPixel(0, x, 1023 - y);
    return {p[0], p[1], p[2]};
  }

  // The tile's four quadrants drawn over the target pixels from first to
  // end (excluded) each way, and nothing beside them.
  static void ExpectQuadrantsOver(int first, int end) {
    const int middle = (first + end) / 2;
    EXPECT_EQ(TopDownPixel(first, first), kRed);
    EXPECT_EQ(TopDownPixel(end - 1, first), kGreen);
    EXPECT_EQ(TopDownPixel(first, end - 1), kBlue);
    EXPECT_EQ(TopDownPixel(end - 1, end - 1), kWhite);
    EXPECT_EQ(TopDownPixel(first - 1, middle), kBlack);
    EXPECT_EQ(TopDownPixel(end, middle), kBlack);
    EXPECT_EQ(TopDownPixel(middle, first - 1), kBlack);
    EXPECT_EQ(TopDownPixel(middle, end), kBlack);
  }

  static void TextureRectangle(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                               int16_t dsdx) {
    rs.engine.w0 = 0xE4000000u | (lrx & 0xFFF) << 12 | (lry & 0xFFF);
    rs.engine.w1 = (ulx & 0xFFF) << 12 | (uly & 0xFFF);
    rs.engine.NextW1 = 0;
    rs.engine.NextNextW1 = uint32_t{static_cast<uint16_t>(dsdx)} << 16 | 0x0400;
    rdp::TextureRectangleCommand();
  }
};

TEST_F(TexturedDraw, TexturedRectangleShowsTheTileTexelForTexel) {
  // Console (8, 8) to (12, 12): one texel a console pixel, two target pixels.
  TextureRectangle(8 << 2, 8 << 2, 12 << 2, 12 << 2, 1024);
  ExpectQuadrantsOver(16, 24);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D) == GL_FALSE);  // the enables came back
  EXPECT_EQ(rs.textures.TexMode, 0u);
}

TEST_F(TexturedDraw, CopyModeRectangleCoversItsLowerRightPixelWithTheTextureAlone) {
  // The shade and the primitive colour take no part in copy mode.
  rs.combiner.keys = {0x7FFF, 0x7FF, 0x7FFF, 0x7FF, 0x7FFF | 0x7FFu << 16, 0x7FFF | 0x7FFu << 16};
  rs.rdp.CycleType = 2;
  // (8, 8) to (11, 11) in whole pixels, the lower-right pixel included:
  // drawn from 8 to 12, target 16 to 24, as the one-cycle rectangle to
  // (12, 12); four texels a clock in copy mode is one a pixel.
  TextureRectangle(8 << 2, 8 << 2, 11 << 2, 11 << 2, 4096);
  ExpectQuadrantsOver(16, 24);
}

TEST_F(TexturedDraw, TexturedTriangleBatchSamplesTheCurrentTile) {
  // Two triangles over the whole target, texel coordinates 0 to 4 across
  // and down (clip y = 1 is the top).
  const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 4, 0}, {-1, -1, 0, 4}, {1, -1, 4, 4}};
  for (uint32_t i = 0; i < 4; ++i) {
    SpVertex &v = rs.vertices.VertexBuffer[i];
    v = {};
    v.x = corners[i][0];
    v.y = corners[i][1];
    v.w = 1.0f;
    v.s = corners[i][2];
    v.t = corners[i][3];
    v.r = v.g = v.b = v.a = 0.25f;  // not used by TEXEL0 alone
  }
  backend::SetMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  backend::SetMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  rs.batch.count = 0;
  pixel::AppendTriangle(0, 1, 2);
  pixel::AppendTriangle(1, 3, 2);
  pixel::FlushTriangles();
  const float divisor = rs.textures.CoordDivisorS;
  ASSERT_GT(divisor, 0.0f);
  // The quarter of the target each texel quadrant covers, at the texture's
  // own scale (its divisors stretch or shrink the whole picture alike).
  const int quarter = static_cast<int>(256 / divisor);
  EXPECT_EQ(TopDownPixel(quarter, quarter), kRed);
  EXPECT_EQ(TopDownPixel(3 * quarter, quarter), kGreen);
  EXPECT_EQ(TopDownPixel(quarter, 3 * quarter), kBlue);
  EXPECT_EQ(TopDownPixel(3 * quarter, 3 * quarter), kWhite);

  // The vertex shade modulates the texture when the combiner asks for it:
  // (TEXEL0 - 0) * SHADE + 0.
  rs.combiner.keys = {0xE4F1, 0x3FF, 0xE4F1, 0x3FF, 0xE4F1 | 0x3FFu << 16, 0xE4F1 | 0x3FFu << 16};
  pixel::FlushTriangles();
  const Color shaded = TopDownPixel(3 * quarter, 3 * quarter);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(shaded[c], 64, 2) << c;
}

}  // namespace
}  // namespace kova::test
