// Fill and texture rectangles: coordinate decoding, copy-mode widening,
// texture coordinates, passes and colour, and the pixels they draw.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "framebuffer/clears.h"
#include "output_fixture.h"
#include "pixel/combiner.h"
#include "plugin_reset.h"
#include "rdp/rectangles.h"
#include "screen/screen_geometry.h"

namespace kova::test {
namespace {

void SetColor(RdpColor &color, std::array<float, 4> c) {
  for (int i = 0; i < 4; ++i) {
    color.components[i] = c[i];
  }
}

void SetKeys(uint32_t color1, uint32_t alpha1, uint32_t color2 = 0, uint32_t alpha2 = 0) {
  rs.combiner.keys = {color1, alpha1, color2, alpha2, color1 | alpha1 << 16, color2 | alpha2 << 16};
}

// G_TEXRECT's words as the engine hands them over.
void SetTextureRectangleWords(uint32_t tile, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                              int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
  // The lower-right corner goes in the first word and the upper-left in the second, all in quarter
  // pixels. The masks wrap a negative coordinate into 12 bits.
  rs.engine.w0 = 0xE4000000u | (lrx & 0xFFF) << 12 | (lry & 0xFFF);
  rs.engine.w1 = tile << 24 | (ulx & 0xFFF) << 12 | (uly & 0xFFF);
  // The casts to 16 unsigned bits stop sign extension: t = -64 must become 0xFFC0, or its upper
  // ones would overwrite s.
  rs.engine.NextW1 = uint32_t{static_cast<uint16_t>(s)} << 16 | static_cast<uint16_t>(t);
  rs.engine.NextNextW1 = uint32_t{static_cast<uint16_t>(dsdx)} << 16 | static_cast<uint16_t>(dtdy);
}

class RectangleMath : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlugin(); }
};

// The value is cut to 12 bits and 4096 is taken off only above 0xC00: 0xC00 itself stays 3072,
// while 0xC01 is 3073 - 4096 = -1023. 0x1FFF loses its top bit first and so equals 0xFFF, which is
// -1.
TEST_F(RectangleMath, TwelveBitCoordinatesAboveC00AreNegative) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {0x000, 0}, {0x001, 1}, {0xC00, 3072}, {0xC01, -1023}, {0xFFF, -1}, {0x1FFF, -1},
  };
  for (auto [value, expected] : cases) EXPECT_EQ(rdp::SignedCoordinate(value), expected) << value;
  // 0xFFF is a quarter pixel left of the screen.
  EXPECT_FLOAT_EQ(rdp::CornersOf(rdp::SignedCoordinate(0xFFF), 0, 0, 0).x0, -0.25f);
}

TEST_F(RectangleMath, TextureRectangleFieldsAndTheLowerRightPixelOfFillAndCopyMode) {
  // (0, 0) to (15, 15), s = 1.5, t = -2, dsdx = 4, dtdy = -0.5.
  SetTextureRectangleWords(5, 0, 0, 15 << 2, 15 << 2, 48, -64, 4096, -512);
  rdp::TextureRectangle r = rdp::DecodeTextureRectangle();
  EXPECT_EQ(r.tile, 5u);
  EXPECT_EQ(r.ulx, 0);
  EXPECT_EQ(r.lrx, 60);
  EXPECT_FLOAT_EQ(r.s, 1.5f);
  EXPECT_FLOAT_EQ(r.t, -2.0f);
  EXPECT_FLOAT_EQ(r.dsdx, 4.0f);
  EXPECT_FLOAT_EQ(r.dtdy, -0.5f);
  EXPECT_FALSE(r.flipped);

  struct Case {
    uint8_t cycleType;
    bool flipped;
    int32_t lr;  // both lower-right coordinates, 10.2
    float dsdx, dtdy;
  };
  // Fill and copy mode cover the lower-right corner's column and row: the
  // corner moves one pixel (4) on; copy mode's four texels a clock along x
  // are one a pixel, and a flipped rectangle steps t along x.
  const Case cases[] = {
      {0, false, 60, 4.0f, -0.5f}, {1, false, 60, 4.0f, -0.5f}, {2, false, 64, 1.0f, -0.5f},
      {3, false, 64, 4.0f, -0.5f}, {0, true, 60, 4.0f, -0.5f},  {2, true, 64, 4.0f, -0.125f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "cycle type " << int{c.cycleType} << " flipped " << c.flipped);
    rs.rdp.CycleType = c.cycleType;
    r = rdp::DecodeTextureRectangle(c.flipped);
    EXPECT_EQ(r.flipped, c.flipped);
    EXPECT_EQ(r.ulx, 0);
    EXPECT_EQ(r.uly, 0);
    EXPECT_EQ(r.lrx, c.lr);
    EXPECT_EQ(r.lry, c.lr);
    EXPECT_FLOAT_EQ(r.dsdx, c.dsdx);
    EXPECT_FLOAT_EQ(r.dtdy, c.dtdy);
  }

  // Corners between pixels move on by a whole pixel too.
  rs.rdp.CycleType = 2;
  SetTextureRectangleWords(0, 1, 8, (15 << 2) + 1, 12, 0, 0, 0, 0);
  r = rdp::DecodeTextureRectangle();
  EXPECT_EQ(r.ulx, 1);
  EXPECT_EQ(r.lrx, 65);
  EXPECT_EQ(r.uly, 8);
  EXPECT_EQ(r.lry, 16);
}

TEST_F(RectangleMath, FillRectangleCoversItsLowerRightPixelInFillAndCopyModeOnly) {
  // G_FILLRECT (10, 20) to (30, 40).
  rs.engine.w0 = 0xF6000000u | (30u << 2) << 12 | (40u << 2);
  rs.engine.w1 = (10u << 2) << 12 | (20u << 2);
  const float lower[] = {30, 30, 31, 31};  // by cycle type
  for (uint8_t cycleType = 0; cycleType < 4; ++cycleType) {
    rs.rdp.CycleType = cycleType;
    const rdp::RectangleCorners c = rdp::FillRectangleCorners();
    EXPECT_FLOAT_EQ(c.x0, 10.0f) << int{cycleType};
    EXPECT_FLOAT_EQ(c.y0, 20.0f) << int{cycleType};
    EXPECT_FLOAT_EQ(c.x1, lower[cycleType]) << int{cycleType};
    EXPECT_FLOAT_EQ(c.y1, lower[cycleType] + 10.0f) << int{cycleType};
  }
}

TEST_F(RectangleMath, FamilySixSqueezesYAboutTheMiddleOfTheScreen) {
  rs.screen.ScreenWidth = 320.0f;
  rs.screen.ScreenHeight = 240.0f;  // k = 0.75, o = 120
  rs.settings.MicrocodeFamily = 6;
  dlist::SelectFamily(6);
  // Each y moves to o + (y - o) * k. The middle, 120, stays where it is, and 0 becomes 120 - 120 *
  // 0.75 = 30. The first corner is the lower one here, which the function must accept without
  // swapping.
  rdp::RectangleCorners c = rdp::CornersOf(40, 120 << 2, 80, 0);
  EXPECT_FLOAT_EQ(c.y0, 120.0f);
  EXPECT_FLOAT_EQ(c.y1, 120.0f * (1.0f - 0.75f));
  EXPECT_FLOAT_EQ(c.x0, 10.0f);  // x untouched
  rs.settings.MicrocodeFamily = 0;
  dlist::SelectFamily(0);
  // The same corners under family 0 keep y = 0, so the squeeze depends on the selected family.
  c = rdp::CornersOf(40, 120 << 2, 80, 0);
  EXPECT_FLOAT_EQ(c.y1, 0.0f);
}

TEST_F(RectangleMath, TileCoordinatesFromStartStepsAndNormalisers) {
  TileDescriptor &tile = rs.textures.Tiles[1];
  tile.width = 32;
  tile.height = 16;
  tile.uls = 4;
  struct Case {
    const char *name;
    uint8_t shiftS, mirrorS;
    rdp::RectangleCorners corners;
    int16_t dsdx;
    float s0, s1, t0, t1;  // times the normalisers
    float w;
  };
  // s = 8, t = 2; the rectangle 32 x 16 pixels unless said.
  const Case cases[] = {
      {"one texel a pixel", 0, 0, {0, 0, 32, 16}, 1024, 4.5f, 35.5f, 2.5f, 17.5f, 32},
      {"step 0 samples with step 1", 0, 0, {0, 0, 32, 16}, 0, 4.5f, 35.5f, 2.5f, 17.5f, 32},
      {"half step", 0, 0, {0, 0, 32, 16}, 512, 4.5f, 20.0f, 2.5f, 17.5f, 32},
      // Lower-right y above the upper-left: sgn -1 on both axes.
      {"upside down", 0, 0, {0, 16, 32, 0}, 1024, 3.5f, 36.5f, 1.5f, 18.5f, 32},
      {"shift 2", 2, 0, {0, 0, 32, 16}, 1024, 4.5f, 35.5f, 2.5f, 17.5f, 128},
      {"shift 15 scales up", 15, 0, {0, 0, 32, 16}, 1024, 4.5f, 35.5f, 2.5f, 17.5f, 16},
      {"mirrored", 0, 1, {0, 0, 32, 16}, 1024, 4.5f, 35.5f, 2.5f, 17.5f, 64},
  };
  for (const Case &c : cases) {
    tile.shift_s = c.shiftS;
    tile.mirror_s = c.mirrorS;
    rdp::TextureRectangle rect;
    rect.s = 8.0f;
    rect.t = 2.0f;
    rect.dsdx = c.dsdx / 1024.0f;
    rect.dtdy = 1.0f;
    const rdp::RectangleTexCoords r = rdp::RectangleCoordinates(rect, c.corners, 1, false);
    EXPECT_FLOAT_EQ(r.s0, c.s0 / c.w) << c.name;
    EXPECT_FLOAT_EQ(r.s1, c.s1 / c.w) << c.name;
    EXPECT_FLOAT_EQ(r.t0, c.t0 / 16) << c.name;
    EXPECT_FLOAT_EQ(r.t1, c.t1 / 16) << c.name;
  }

  // Flipped, s steps down the 16 rows and t across the 32 columns.
  tile.shift_s = 0;
  tile.mirror_s = 0;
  rdp::TextureRectangle flipped;
  flipped.s = 8.0f;
  flipped.t = 2.0f;
  flipped.dsdx = 1.0f;
  flipped.dtdy = 0.5f;
  flipped.flipped = true;
  const rdp::RectangleTexCoords f = rdp::RectangleCoordinates(flipped, {0, 0, 32, 16}, 1, false);
  EXPECT_FLOAT_EQ(f.s0, 4.5f / 32);
  EXPECT_FLOAT_EQ(f.s1, 19.5f / 32);
  EXPECT_FLOAT_EQ(f.t0, 2.5f / 16);
  EXPECT_FLOAT_EQ(f.t1, 18.0f / 16);

  // An empty tile normalises by one texel, not by zero.
  tile = {};
  rdp::TextureRectangle rect;
  rect.dsdx = rect.dtdy = 1.0f;
  const rdp::RectangleTexCoords r = rdp::RectangleCoordinates(rect, {0, 0, 4, 4}, 1, false);
  EXPECT_FLOAT_EQ(r.s1, 3.5f);
}

TEST_F(RectangleMath, FrameSamplingStartsAtTheTextureImagesPlaceInTheFrame) {
  rs.framebuffer.colorImage.address = 0x100000;
  rs.framebuffer.colorImage.width = 320;
  // Two bytes a pixel, so this is row 5, column 7 of the frame.
  rs.rdp.textureImage.address = 0x100000 + 2 * (320 * 5 + 7);
  rs.screen.ScreenHeight = 240.0f;
  rs.textures.Tiles[0].width = 64;  // not used: the target is 1024 texels wide
  rdp::TextureRectangle rect;
  rect.dsdx = rect.dtdy = 1.0f;
  const rdp::RectangleTexCoords r = rdp::RectangleCoordinates(rect, {0, 0, 10, 10}, 0, true);
  EXPECT_FLOAT_EQ(r.s0, (7 + 0.5f) / 1024);
  // Rows of the target count upwards, so row 5 from the top is 240 - 5 from the bottom. Both axes
  // are divided by the target size and not by the tile's.
  EXPECT_FLOAT_EQ(r.t0, (240 - 5 + 0.5f) / 1024);
  EXPECT_FLOAT_EQ(r.s1, (7 + 0.5f + 9) / 1024);

  // A colour image of width 0 (none selected yet) counts rows of one pixel.
  rs.framebuffer.colorImage.width = 0;
  // The row and column come from dividing the offset by the image width, so a width of 0 must not
  // reach that division.
  const rdp::RectangleTexCoords none = rdp::RectangleCoordinates(rect, {0, 0, 10, 10}, 0, true);
  EXPECT_TRUE(std::isfinite(none.s0));
  EXPECT_TRUE(std::isfinite(none.t0));
}

TEST_F(RectangleMath, PassesDropShadeAndFoldASecondPassThatNeedsMore) {
  struct Case {
    const char *name;
    uint32_t cycleType, color1, alpha1, color2, alpha2;
    CombinerResult expected;
  };
  const Case cases[] = {
      // (0 - 0) * PRIMITIVE + TEXEL0: the second pass needs the primitive colour.
      {"second pass with a constant", 0, 0x23FF, 0x3FF, 0, 0, {1, UseT0, UseT0Alpha, 0, 0}},
      // (1 - ENVIRONMENT) * PRIMITIVE + SHADE: the second pass is shade alone.
      {"second pass of shade", 0, 0x8356, 0x9FF, 0, 0, {2, UsePrim | UseEnvIv, 0, 0, 0}},
      {"shade alone", 0, 0x9FFF, 0x9FF, 0, 0, {1, 0, 0, 0, 0}},
      {"copy", 2, 0x9FFF, 0x9FF, 0, 0, {1, UseT0, 0, 0, 0}},
      // Fill mode decodes as two-cycle: cycle 2 passes the first through.
      {"fill", 3, 0x7FFF, 0x7FF, 0x1FFF, 0x1FF, {1, UsePrim, UsePrimAlpha, 0, 0}},
      {"zero colour", 0, 0xFFFF, 0x7FF, 0, 0, {1, UseZeroAlpha, UsePrimAlpha, 0, 0}},
  };
  for (const Case &c : cases) {
    SetKeys(c.color1, c.alpha1, c.color2, c.alpha2);
    EXPECT_EQ(rdp::RectanglePasses(c.cycleType), c.expected) << c.name;
  }
  // The decode's cached result keeps its own passes for the next triangles.
  SetKeys(0x23FF, 0x3FF);
  rdp::RectanglePasses(0);
  EXPECT_EQ(rs.combiner.result.PassCount, 2u);
  EXPECT_EQ(rs.combiner.result.ColorFlags2, UsePrim);
}

TEST_F(RectangleMath, ColorFromTheFirstPass) {
  SetColor(rs.rdp.PrimColor, {0.5f, 0.25f, 1.0f, 0.5f});
  SetColor(rs.rdp.EnvColor, {0.2f, 0.4f, 0.8f, 0.25f});
  struct Case {
    const char *name;
    uint32_t F, G;
    std::array<float, 4> expected;
  };
  const Case cases[] = {
      {"nothing", 0, 0, {1, 1, 1, 1}},
      {"zero", UseZeroAlpha, 0, {0, 0, 0, 1}},
      {"prim x (1 - prim)", UsePrim | UsePrimIv, 0, {0.25f, 0.1875f, 0.0f, 1}},
      {"prim x env", UsePrim | UseEnv, UsePrimAlpha | UseEnvAlpha, {0.1f, 0.1f, 0.8f, 0.125f}},
      {"env x prim alpha", UseEnv | UseMPrimAlpha, 0, {0.1f, 0.2f, 0.4f, 1}},
      {"(1 - env x prim alpha)", UseMPrimAlphaIv | UseEnvIv, 0, {0.9f, 0.8f, 0.6f, 1}},
      {"(1 - env alpha) x prim alpha", 0, UsePrimAlpha | UseEnvAlphaIv, {1, 1, 1, 0.375f}},
  };
  for (const Case &c : cases) {
    const std::array<float, 4> color = rdp::RectangleColor(c.F, c.G);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[i], c.expected[i], 1e-6f) << c.name << i;
  }
}

// Rectangles drawn into slot 0 at two target pixels per console pixel.
class RectangleDraw : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    DrawIntoSlotZero();
    backend::SetDepthMask(true);
    backend::SetClearDepth(1.0);
    backend::Clear(GL_DEPTH_BUFFER_BIT);
    rs.rdp.OtherModeL = 0;  // blender word 0: source replaces destination
    rs.rdp.CycleType = 0;
    rs.rdp.DepthImageAddress = 0x200000;
    rs.framebuffer.colorImage.address = 0x100000;
  }

  // Target pixel of a console pixel's centre (y from the top of the screen).
  static std::vector<int> ConsolePixel(float x, float y) {
    // Console y = 20.25 is 40 target rows from the top, so OpenGL row 1023 - 40 = 983. Alpha is
    // left out of the result.
    const std::vector<uint8_t> p =
        TargetPixel(0, static_cast<int>(x * 2), 1023 - static_cast<int>(y * 2));
    return {p[0], p[1], p[2]};
  }

  // Corners are in quarter pixels and may be passed as wrapped 12-bit negatives.
  static void FillRect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    rs.engine.w0 = 0xF6000000u | (lrx & 0xFFF) << 12 | (lry & 0xFFF);
    rs.engine.w1 = (ulx & 0xFFF) << 12 | (uly & 0xFFF);
    rdp::FillRectangleCommand();
  }
};

const std::vector<int> kBlack = {0, 0, 0};

TEST_F(RectangleDraw, FillRectangleTakesTheFillColorInFillModeElseThePrimitiveColor) {
  SetColor(rs.rdp.FillColor, {1, 0, 0, 1});
  SetColor(rs.rdp.PrimColor, {0, 0, 1, 1});
  rs.rdp.CycleType = 3;
  FillRect(10 << 2, 20 << 2, 30 << 2, 40 << 2);
  EXPECT_EQ(ConsolePixel(10.25f, 20.25f), (std::vector<int>{255, 0, 0}));
  // Fill mode covers the lower-right corner's column and row.
  EXPECT_EQ(ConsolePixel(30.75f, 40.75f), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(ConsolePixel(9.75f, 25), kBlack);
  EXPECT_EQ(ConsolePixel(31.25f, 25), kBlack);
  EXPECT_EQ(ConsolePixel(20, 41.25f), kBlack);

  // One-cycle mode stops before them.
  rs.rdp.CycleType = 0;
  FillRect(50 << 2, 20 << 2, 60 << 2, 40 << 2);
  EXPECT_EQ(ConsolePixel(55, 30), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(ConsolePixel(59.75f, 39.75f), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(ConsolePixel(60.25f, 30), kBlack);
  EXPECT_EQ(ConsolePixel(55, 40.25f), kBlack);
}

// A 4-pixel divider in fill mode, (100, 0) to (103, 239), is 4 pixels wide.
TEST_F(RectangleDraw, FillModeDividerIsAsWideAsItsCornersSay) {
  SetColor(rs.rdp.FillColor, {1, 1, 1, 1});
  rs.rdp.CycleType = 3;
  FillRect(100 << 2, 0, 103 << 2, 239 << 2);
  std::vector<uint8_t> row(size_t{kRenderTargetSize} * 4);
  framebuffer::ReadTargetPixels(0, 0, 1023 - 2 * 120, kRenderTargetSize, 1, row.data());
  int lit = 0, first = -1;
  for (int x = 0; x < kRenderTargetSize; ++x) {
    if (row[4 * x] == 255) {
      if (first < 0) first = x;
      ++lit;
    }
  }
  EXPECT_EQ(first, 200);
  EXPECT_EQ(lit, 8);  // four console pixels at two target pixels each
}

// The game's whole-screen clear, (0, 0) to (319, 239) in fill mode, covers
// its 320 x 240 image exactly, and the clear that stands in for it sees the
// whole image: with the image over the whole target, one clear of the whole
// target, nothing outside it kept.
TEST_F(RectangleDraw, WholeScreenFillCoversTheImageExactlyAndClearsItWhole) {
  SetColor(rs.rdp.FillColor, {0, 1, 0, 1});
  rs.rdp.CycleType = 3;
  FillRect(0, 0, 319 << 2, 239 << 2);  // at 2 target pixels a console pixel
  EXPECT_EQ(ConsolePixel(319.75f, 239.75f), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(ConsolePixel(0.25f, 0.25f), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(ConsolePixel(320.25f, 100), kBlack);
  EXPECT_EQ(ConsolePixel(100, 240.25f), kBlack);

  // 320 x 240 over the whole 1024 x 1024 target.
  rs.screen.ScaleX = 3.2f;
  rs.screen.ScaleY = 4.266f;
  ClearTarget(0, 1, 0, 0);
  framebuffer::BindRenderTarget(0);
  FillRect(0, 0, 319 << 2, 239 << 2);
  const PendingClear &pending = rs.framebuffer.PendingClears[0];
  EXPECT_EQ(pending.mask & GL_COLOR_BUFFER_BIT, GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(pending.colorBox, (Box4{0, 0, kRenderTargetSize, kRenderTargetSize}))
      << "a part of the target was kept";
  std::vector<uint8_t> pixels(size_t{kRenderTargetSize} * kRenderTargetSize * 4);
  framebuffer::ReadTargetPixels(0, 0, 0, kRenderTargetSize, kRenderTargetSize, pixels.data());
  size_t green = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    green += pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0;
  }
  EXPECT_EQ(green, size_t{kRenderTargetSize} * kRenderTargetSize);
}

// A fill that covers the whole image is a clear of the whole target, left
// for the first draw; one that stops short of an edge clears what it covers
// alone. The box is found from the pixels the corners cover, its lower-right
// corner's column and row included, so a clear of the screen is seen whether
// the game names its last pixel or the one past it.
TEST_F(RectangleDraw, AFillOverTheWholeImageClearsTheWholeTarget) {
  const struct {
    float scaleX, scaleY;  // a 320 x 240 screen on 1024 x 1024 or 640 x 480
    int32_t width, height;
    uint32_t right, bottom;  // lower-right corner, console pixels
    framebuffer::TargetBox box;
  } cases[] = {
      {3.2f, 4.32f, 1024, 1024, 320, 240, {0, 0, 1024, 1024}},
      {3.2f, 4.32f, 1024, 1024, 319, 239, {0, 0, 1024, 1024}},
      {2.0f, 2.0f, 640, 480, 320, 240, {0, 0, 640, 480}},
      {2.0f, 2.0f, 640, 480, 319, 239, {0, 0, 640, 480}},
      {2.0f, 2.0f, 640, 480, 318, 239, {0, 0, 638, 480}},
  };
  SetColor(rs.rdp.FillColor, {0, 1, 0, 1});
  rs.rdp.CycleType = 3;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " to " << c.right << ", " << c.bottom);
    rs.screen.TargetWidth = c.width;
    rs.screen.TargetHeight = c.height;
    rs.screen.ScaleX = c.scaleX;
    rs.screen.ScaleY = c.scaleY;
    framebuffer::ApplyPendingClears(0);
    FillRect(0, 0, c.right << 2, c.bottom << 2);
    const PendingClear &pending = rs.framebuffer.PendingClears[0];
    EXPECT_EQ(pending.mask, static_cast<uint32_t>(GL_COLOR_BUFFER_BIT));
    EXPECT_EQ(pending.colorBox, c.box);
    EXPECT_EQ(pending.color.rgba[1], 1.0f);
  }
  rs.screen.TargetWidth = rs.screen.TargetHeight = kRenderTargetSize;
  rs.framebuffer.PendingClears[0] = {};
}

// Fill mode writes one colour with nothing read first, which the plugin may
// do as a clear of the covered pixels: every pixel must come out as the same
// rectangle drawn in one-cycle mode, one pixel larger to the lower right,
// with the colour as the primitive colour and a blender that replaces the
// destination.
TEST_F(RectangleDraw, FillModeWritesWhatOneCycleModeDrawsPixelForPixel) {
  struct Case {
    float scale;  // target pixels per console pixel
    uint32_t ulx, uly, lrx, lry;
    bool scissor;
  };
  const Case cases[] = {
      {2.0f, 10 << 2, 20 << 2, 30 << 2, 40 << 2, false},
      {2.0f, (10 << 2) + 1, (20 << 2) + 2, (30 << 2) + 3, (40 << 2) + 1, false},
      {3.2f, 0, 0, 319 << 2, 239 << 2, false},
      {3.2f, 0, 0, 319 << 2, 239 << 2, true},
      {4.266f, 0, 0, 318 << 2, 238 << 2, true},
  };
  const uint32_t levels[] = {0, 1, 7, 16, 30, 31};
  std::vector<uint8_t> drawn(size_t{kRenderTargetSize} * kRenderTargetSize * 4);
  std::vector<uint8_t> filled(drawn.size());
  for (const Case &c : cases) {
    for (uint32_t level : levels) {
      SCOPED_TRACE(testing::Message()
                   << "scale " << c.scale << " corners " << c.ulx << ", " << c.uly << ", " << c.lrx
                   << ", " << c.lry << " level " << level << (c.scissor ? " scissored" : ""));
      const float v = static_cast<float>(level) / 31.0f;
      const float w = static_cast<float>(31 - level) / 31.0f;
      SetColor(rs.rdp.FillColor, {v, w, v, 1});
      SetColor(rs.rdp.PrimColor, {v, w, v, 1});
      rs.screen.ScaleX = rs.screen.ScaleY = c.scale;
      std::vector<uint8_t> *results[2] = {&drawn, &filled};
      for (uint32_t cycleType : {0u, 3u}) {
        ClearTarget(0, 0.5f, 0.25f, 0.75f);
        framebuffer::BindRenderTarget(0);
        if (c.scissor) {
          backend::SetScissor(2, 1, kRenderTargetSize - 2, kRenderTargetSize - 1);
          backend::SetCapability(kCapScissorTest, true);
        }
        rs.rdp.CycleType = cycleType;
        const uint32_t widening = cycleType == 3 ? 0 : 1 << 2;
        FillRect(c.ulx, c.uly, c.lrx + widening, c.lry + widening);
        backend::SetCapability(kCapScissorTest, false);
        framebuffer::ReadTargetPixels(0, 0, 0, kRenderTargetSize, kRenderTargetSize,
                                      results[cycleType == 3]->data());
      }
      size_t differing = 0;
      for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != filled[i];
      EXPECT_EQ(differing, 0u);
    }
  }
}

TEST_F(RectangleDraw, FillRectangleWithNegativeCornerStartsLeftOfTheScreen) {
  SetColor(rs.rdp.FillColor, {0, 1, 0, 1});
  rs.rdp.CycleType = 3;
  FillRect(0xFFF - 39, 0, 4 << 2, 4 << 2);  // x from -10 pixels
  EXPECT_EQ(ConsolePixel(0.25f, 1), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(ConsolePixel(4.75f, 1), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(ConsolePixel(5.25f, 1), kBlack);
}

TEST_F(RectangleDraw, FillingTheDepthImageOnlyMarksTheDepthClear) {
  SetColor(rs.rdp.FillColor, {1, 1, 1, 1});
  rs.rdp.CycleType = 3;
  rs.framebuffer.colorImage.address = rs.rdp.DepthImageAddress;
  rs.framebuffer.DepthClearPending = 0;
  FillRect(0, 0, 320 << 2, 240 << 2);
  EXPECT_EQ(rs.framebuffer.DepthClearPending, 1u);
  EXPECT_EQ(ConsolePixel(100, 100), kBlack);
}

TEST_F(RectangleDraw, TextureRectangleSkipsItsTwoHalfWordCommandsAndDrawsItsColor) {
  SetColor(rs.rdp.PrimColor, {1, 1, 0, 1});
  SetKeys(0x7FFF, 0x7FF);  // PRIMITIVE
  rs.engine.StackDepth = 1;
  rs.engine.DisplayListStack[1] = 0x1008;
  SetTextureRectangleWords(0, 8 << 2, 8 << 2, 16 << 2, 12 << 2, 0, 0, 1024, 1024);
  rdp::TextureRectangleCommand();
  EXPECT_EQ(rs.engine.DisplayListStack[1], 0x1018u);
  EXPECT_EQ(ConsolePixel(8.25f, 8.25f), (std::vector<int>{255, 255, 0}));
  EXPECT_EQ(ConsolePixel(15.75f, 11.75f), (std::vector<int>{255, 255, 0}));
  EXPECT_EQ(ConsolePixel(16.25f, 10), kBlack);
  EXPECT_EQ(ConsolePixel(12, 12.25f), kBlack);
}

TEST_F(RectangleDraw, ShadeOnlySecondPassAddsWhiteAndOtherSecondPassesFold) {
  SetColor(rs.rdp.PrimColor, {0.5f, 0.5f, 0.5f, 1});
  SetColor(rs.rdp.EnvColor, {0.5f, 0.0f, 1.0f, 1});
  // (1 - ENVIRONMENT) * PRIMITIVE + SHADE with primitive alpha: the second
  // pass needs the primitive alpha and folds; the first pass alone draws.
  SetKeys(0x8356, 0x7FF);
  SetTextureRectangleWords(0, 0, 0, 8 << 2, 8 << 2, 0, 0, 1024, 1024);
  rdp::TextureRectangleCommand();
  const std::vector<int> one = ConsolePixel(4, 4);
  EXPECT_NEAR(one[0], 64, 1);
  EXPECT_NEAR(one[1], 128, 1);
  EXPECT_EQ(one[2], 0);

  // With shade alpha the second pass is shade alone: white added on top.
  SetKeys(0x8356, 0x9FF);
  SetTextureRectangleWords(0, 20 << 2, 0, 28 << 2, 8 << 2, 0, 0, 1024, 1024);
  rdp::TextureRectangleCommand();
  EXPECT_EQ(ConsolePixel(24, 4), (std::vector<int>{255, 255, 255}));
}

TEST_F(RectangleDraw, ZeroColorTextureRectangleDrawsNothing) {
  SetKeys(0xFFFF, 0x7FF);
  SetTextureRectangleWords(0, 0, 0, 8 << 2, 8 << 2, 0, 0, 1024, 1024);
  rdp::TextureRectangleCommand();
  EXPECT_EQ(ConsolePixel(4, 4), kBlack);
}

TEST_F(RectangleDraw, OpenGlStateIsRestoredAfterwards) {
  backend::SetMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glTranslatef(0.25f, 0, 0);
  backend::SetMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScalef(2, 2, 2);
  backend::SetCapability(kCapCullFace, true);
  backend::SetCapability(kCapDepthTest, true);
  backend::SetCapability(kCapTexture2D, false);
  rs.blender.BlendSrc = GL_SRC_ALPHA;
  rs.blender.BlendDst = GL_ONE_MINUS_SRC_ALPHA;
  SetKeys(0x7FFF, 0x7FF);
  rs.rdp.CycleType = 3;
  FillRect(0, 0, 8 << 2, 8 << 2);
  rs.rdp.CycleType = 0;
  SetTextureRectangleWords(0, 0, 0, 8 << 2, 8 << 2, 0, 0, 1024, 1024);
  rdp::TextureRectangleCommand();

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], 0.25f);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_FLOAT_EQ(m[0], 2.0f);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  screen::ViewportRectangle expected{};
  ASSERT_TRUE(screen::ViewportOnTarget(rs.screen.Viewport, 2.0f, 2.0f, expected));
  EXPECT_EQ(viewport[0], expected.x);
  EXPECT_EQ(viewport[1], expected.y);
  EXPECT_EQ(viewport[2], expected.width);
  EXPECT_EQ(viewport[3], expected.height);
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(static_cast<uint32_t>(source), rs.blender.BlendSrc);
  EXPECT_EQ(static_cast<uint32_t>(destination), rs.blender.BlendDst);
  GLfloat reference = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  EXPECT_NEAR(reference, 0.021f, 1e-6f);
}

}  // namespace
}  // namespace kova::test
