// The texture-addressing demo played through the built plugin's exports and
// its frames read back pixel by pixel: rectangles in fill and copy mode
// cover their lower-right pixel, a clamped tile is clamped at its bounds and
// then wrapped by its mask, a tile's edge texel keeps its exact colour, and
// a flipped rectangle is the unflipped one transposed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_scenes.h"
#include "player.h"
#include "texture_addressing_layout.h"

namespace kova::test {
namespace {

namespace a = scene::addressing;

// The scene's window is 640 x 480: two window pixels to a console pixel,
// the 1024 x 1024 target drawn over it.
constexpr int kWindowPerConsole = 2;
constexpr float kTargetPerWindowX = 1024.0f / 640.0f;
constexpr float kTargetPerConsoleX = 3.2f;

class TextureAddressingFrames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene::Scene demo;
    ASSERT_TRUE(scene::FindDemoScene("texture-addressing", demo));
    std::string error;
    ASSERT_TRUE(replay::PlaySceneFrames(KOVA_PLUGIN_PATH, demo, frames_, error)) << error;
  }
  static void TearDownTestSuite() { frames_.clear(); }

  void SetUp() override {
    ASSERT_EQ(frames_.size(), 2u) << "the scene shows two frames";
    for (const replay::Frame &frame : frames_) {
      ASSERT_EQ(frame.width, 640);
      ASSERT_EQ(frame.height, 480);
    }
  }

  static a::Rgb Window(const replay::Frame &frame, int x, int y) {
    const uint8_t *p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // The window pixel whose centre lies nearest the console point (x, y).
  static int WindowAt(float console) {
    return static_cast<int>(std::lround(console * kWindowPerConsole - 0.5f));
  }
  static a::Rgb Console(const replay::Frame &frame, float x, float y) {
    return Window(frame, WindowAt(x), WindowAt(y));
  }

  static std::vector<replay::Frame> frames_;
};

std::vector<replay::Frame> TextureAddressingFrames::frames_;

bool Same(const a::Rgb &x, const a::Rgb &y) { return x.r == y.r && x.g == y.g && x.b == y.b; }

std::string Text(const a::Rgb &c) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
  return text;
}

#define EXPECT_RGB(actual, expected) \
  EXPECT_PRED2(Same, actual, expected) << Text(actual) << " instead of " << Text(expected)

// Closer to the first colour than to the second, by red, green and blue.
bool NearerTo(const a::Rgb &c, const a::Rgb &to, const a::Rgb &than) {
  const auto distance = [&c](const a::Rgb &o) {
    return std::abs(c.r - o.r) + std::abs(c.g - o.g) + std::abs(c.b - o.b);
  };
  return distance(to) < distance(than);
}

// Texel coordinate at a console x of a one-cycle texture rectangle from
// left to right starting at s with step dsdx, as its corners map it: the
// start texel's centre at the left edge, span dsdx x (width - 1).
float TexelAt(float x, const a::Box &box, float s, float dsdx) {
  const float width = static_cast<float>(box.right - box.left);
  return s + 0.5f + (x - static_cast<float>(box.left)) * dsdx * (width - 1.0f) / width;
}
// The console x at which it reaches texel coordinate s.
float ConsoleAt(float texel, const a::Box &box, float s, float dsdx) {
  const float width = static_cast<float>(box.right - box.left);
  return static_cast<float>(box.left) + (texel - s - 0.5f) * width / (dsdx * (width - 1.0f));
}
// The same down the rows: the box's top and bottom as its left and right.
a::Box Rows(const a::Box &box) { return {box.top, 0, box.bottom, 0}; }

// Frame 0: the whole-screen clear over a stale picture. Every pixel of the
// image is the clear colour; the stale colour shows nowhere. (The window's
// bottom row also samples the target's last row, which the scissor, at
// 1023 rows of the 1024, never lets a drawing reach.)
TEST_F(TextureAddressingFrames, WholeScreenFillCoversEveryConsolePixel) {
  const replay::Frame &frame = frames_[0];
  const a::Rgb clear = a::ExpandFill(a::kClear5);
  size_t other = 0;
  for (int y = 0; y < frame.height - 1; ++y) {
    for (int x = 0; x < frame.width; ++x) other += !Same(Window(frame, x, y), clear);
  }
  EXPECT_EQ(other, 0u);
  // The last console column and row.
  EXPECT_RGB(Console(frame, 319.75f, 120), clear);
  EXPECT_RGB(Console(frame, 160, 239.25f), clear);
  EXPECT_RGB(Console(frame, 319.75f, 239.25f), clear);
}

TEST_F(TextureAddressingFrames, TheNextClearLeavesNothingOfTheStalePictureEither) {
  const replay::Frame &frame = frames_[1];
  const a::Rgb background = a::ExpandFill(a::kBackground5);
  for (int y : {0, 120, 300, 478}) {
    for (int x : {637, 638, 639}) EXPECT_RGB(Window(frame, x, y), background) << x << ", " << y;
  }
  for (int x : {300, 639}) EXPECT_RGB(Window(frame, x, 478), background) << x;
}

TEST_F(TextureAddressingFrames, FourPixelDividerIsFourPixelsWide) {
  const replay::Frame &frame = frames_[1];
  const a::Rgb white = a::ExpandFill(a::kDivider5);
  const a::Rgb background = a::ExpandFill(a::kBackground5);
  const int row = WindowAt(120);
  int first = -1, columns = 0;
  for (int x = 0; x < 100; ++x) {
    if (NearerTo(Window(frame, x, row), white, background)) {
      if (first < 0) first = x;
      ++columns;
    }
  }
  EXPECT_EQ(first, static_cast<int>(a::kDivider.left) * kWindowPerConsole);
  EXPECT_EQ(columns, 4 * kWindowPerConsole);
  EXPECT_RGB(Console(frame, a::kDivider.left + 2.0f, 120), white);
}

// The 16 x 16 tile, mask 3, clamped: bands of four texels alternate twice
// inside it each way, and beyond it the last texels (right and bottom
// quadrants) stretch to the rectangle's edge.
TEST_F(TextureAddressingFrames, ClampedTileWithASmallMaskRepeatsInsideAndStretchesOutside) {
  const replay::Frame &frame = frames_[1];
  constexpr float kStep = 0.5f;
  for (uint32_t bandT = 0; bandT < 8; ++bandT) {
    for (uint32_t bandS = 0; bandS < 8; ++bandS) {
      // The middle of each band of four texels.
      const float x = ConsoleAt(4.0f * bandS + 2.0f, a::kMasked, 0, kStep);
      const float y = ConsoleAt(4.0f * bandT + 2.0f, Rows(a::kMasked), 0, kStep);
      const uint32_t quadrantS = bandS < 4 ? bandS % 2 : 1;
      const uint32_t quadrantT = bandT < 4 ? bandT % 2 : 1;
      EXPECT_RGB(Console(frame, x, y), a::Expand(a::kQuadrant5[quadrantT][quadrantS]))
          << "band " << bandS << ", " << bandT;
    }
  }
}

// The 24 x 20 clamped tile: its edge column is exactly cyan wherever a
// sample takes it alone, from its centre on and beyond the tile.
TEST_F(TextureAddressingFrames, ClampedTilesEdgeTexelKeepsItsExactColor) {
  const replay::Frame &frame = frames_[1];
  const a::Rgb cyan = a::Expand(a::kEdgeColumn5);
  const a::Rgb orange = a::Expand(a::kEdgeRest5);
  // Beyond the tile's right and bottom edges at two pixels a texel.
  for (float x = ConsoleAt(24.0f, a::kEdgeTile, 0, 0.5f) + 0.5f; x < a::kEdgeTile.right; x += 1) {
    for (float y : {30.0f, 50.0f, 70.0f}) EXPECT_RGB(Console(frame, x, y), cyan) << x << ", " << y;
  }
  EXPECT_RGB(Console(frame, a::kEdgeTile.left + 20.0f, a::kEdgeTile.bottom - 2.0f), orange);

  // The edge texel magnified: every window column whose two target pixels
  // both lie inside the rectangle at or past the texel's centre.
  const int row = WindowAt(48);
  int exact = 0;
  for (int w = static_cast<int>(a::kEdgeStrip.left) * kWindowPerConsole;
       w < static_cast<int>(a::kEdgeStrip.right) * kWindowPerConsole; ++w) {
    const float target = std::floor((static_cast<float>(w) + 0.5f) * kTargetPerWindowX - 0.5f);
    const float console = (target + 0.5f) / kTargetPerConsoleX;
    const float next = (target + 1.5f) / kTargetPerConsoleX;
    const float s = TexelAt(console, a::kEdgeStrip, a::kEdgeStripStartS, a::kEdgeStripStepS);
    if (s < 23.52f || next >= static_cast<float>(a::kEdgeStrip.right)) continue;
    EXPECT_RGB(Window(frame, w, row), cyan) << "window column " << w << ", s " << s;
    ++exact;
  }
  EXPECT_GT(exact, 50);
}

// The blocks drawn flipped are the blocks drawn as they are, transposed:
// block (i, j) of the flipped rectangle is block (j, i) of the texture.
TEST_F(TextureAddressingFrames, FlippedRectangleIsTheUnflippedOneTransposed) {
  const replay::Frame &frame = frames_[1];
  constexpr float kStep = 0.5f;
  for (uint32_t j = 0; j < 8; ++j) {
    for (uint32_t i = 0; i < 8; ++i) {
      SCOPED_TRACE(testing::Message() << "block " << i << ", " << j);
      // The middle of a block: the boundary between its two texels.
      const auto at = [&](const a::Box &box, uint32_t across, uint32_t down) {
        return Console(frame, ConsoleAt(2.0f * across + 1.0f, box, 0, kStep),
                       ConsoleAt(2.0f * down + 1.0f, Rows(box), 0, kStep));
      };
      const a::Rgb unflipped = at(a::kUnflipped, i, j);
      const a::Rgb flipped = at(a::kFlipped, j, i);
      EXPECT_RGB(unflipped, a::BlockColor(i, j));
      EXPECT_RGB(flipped, unflipped);
    }
  }
}

// In copy mode the rectangle (120, 120) to (135, 135) covers 16 pixels each
// way: the columns and rows up to its lower-right corner, none before its
// upper-left one.
TEST_F(TextureAddressingFrames, CopyModeRectangleCoversItsLowerRightPixel) {
  const replay::Frame &frame = frames_[1];
  const a::Rgb background = a::ExpandFill(a::kBackground5);
  const int left = static_cast<int>(a::kCopied.left) * kWindowPerConsole;
  const int right = static_cast<int>(a::kCopied.right) * kWindowPerConsole;  // excluded
  const int middle = WindowAt(128);
  EXPECT_RGB(Window(frame, left - 1, middle), background);
  EXPECT_RGB(Window(frame, right, middle), background);
  EXPECT_RGB(Window(frame, middle, left - 1), background);
  EXPECT_RGB(Window(frame, middle, right), background);
  for (int w = left; w < right; ++w) {
    EXPECT_FALSE(Same(Window(frame, w, middle), background)) << "column " << w;
    EXPECT_FALSE(Same(Window(frame, middle, w), background)) << "row " << w;
  }
}

}  // namespace
}  // namespace kova::test
