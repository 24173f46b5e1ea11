/*
 * Checks that clearing a box of a render target, with or without the scissor applied, changes
 * exactly the pixels it should in colour and depth. Each test starts from slot 0's target filled
 * with a known pattern, runs a clear, reads the pixels back and compares them with the clear
 * values inside the box and the saved pattern outside it. The saved arrays serve both the upload
 * and the comparison, so the target has to be refilled before another clear is checked against the
 * untouched pattern.
 */
#include "framebuffer/clears.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/render_state.h"
#include "framebuffer/render_targets.h"
#include "output_fixture.h"

namespace kova::test {
namespace {

constexpr int kSize = kRenderTargetSize;

// Slot 0's target filled with a pattern no clear produces, colour and depth.
class TargetClears : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    FillPattern();
  }

  // Leaves slot 0's target bound, which the read helpers rely on: glReadPixels reads whatever
  // framebuffer is bound.
  void FillPattern() {
    framebuffer::BindRenderTarget(0);
    colour.resize(size_t{kSize} * kSize * 4);
    depth.resize(size_t{kSize} * kSize);
    // A row of 1024 RGBA pixels is 4096 bytes, and 4096 * 7 is a multiple of 256, so the first
    // term alone would repeat in every row. Adding the row number, i / 4096, exposes a strip put
    // back one row off.
    for (size_t i = 0; i < colour.size(); ++i) colour[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    // Runs from 0.25 to 0.25 + 96 / 400 = 0.49, so no pattern value can pass for the clear depth
    // of 1.0.
    for (size_t i = 0; i < depth.size(); ++i) depth[i] = 0.25f + static_cast<float>(i % 97) / 400;
    const ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[0];
    glBindTexture(GL_TEXTURE_2D, slot.colorTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    glBindTexture(GL_TEXTURE_2D, slot.depthTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT,
                    depth.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    // Four different numbers, so that ExpectScissorKept notices a clear that leaves its own box
    // behind.
    glScissor(3, 4, 5, 6);
    glEnable(GL_SCISSOR_TEST);
  }

  static std::vector<uint8_t> ReadColour() {
    std::vector<uint8_t> pixels(size_t{kSize} * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  static std::vector<float> ReadDepth() {
    std::vector<float> values(size_t{kSize} * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    return values;
  }

  // Every pixel inside box holds the clear values, every other the pattern.
  void ExpectClearedExactly(const framebuffer::TargetBox &box, bool depthCleared) {
    const std::vector<uint8_t> c = ReadColour();
    const std::vector<float> d = ReadDepth();
    // Stops the scan after about five failures; a wrong clear could otherwise report every pixel
    // of the target.
    int wrong = 0;
    for (int y = 0; y < kSize && wrong < 5; ++y) {
      for (int x = 0; x < kSize && wrong < 5; ++x) {
        // The cast is needed because brace initialisation rejects a narrowing conversion from a
        // signed variable to size_t.
        const size_t i = size_t{static_cast<uint32_t>(y)} * kSize + static_cast<uint32_t>(x);
        const bool inside =
            x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        const uint8_t expected[4] = {0, 255, 0, 255};
        for (int k = 0; k < 4; ++k) {
          const uint8_t want = inside ? expected[k] : colour[4 * i + k];
          if (c[4 * i + k] != want) {
            ADD_FAILURE() << "colour at " << x << ", " << y << " channel " << k << ": "
                          << int{c[4 * i + k]} << " instead of " << int{want};
            ++wrong;
            break;
          }
        }
        const float wantDepth = inside && depthCleared ? 1.0f : depth[i];
        // The tolerance absorbs rounding in the stored depth and stays far below 1 / 400, the step
        // between neighbouring pattern values.
        if (std::abs(d[i] - wantDepth) > 1e-6f) {
          ADD_FAILURE() << "depth at " << x << ", " << y << ": " << d[i] << " instead of "
                        << wantDepth;
          ++wrong;
        }
      }
    }
  }

  void ExpectScissorKept() {
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[1], 4);
    EXPECT_EQ(box[2], 5);
    EXPECT_EQ(box[3], 6);
  }

  std::vector<uint8_t> colour;
  std::vector<float> depth;
};

// Boxes of each way through: the whole target, most of it (the rest put
// aside and back), and a small part (a scissored clear).
TEST_F(TargetClears, AClearOfABoxChangesThatBoxAlone) {
  // The strips around the third box differ in width, 2 columns left, 3 right, 1 row below and 2
  // above, so mixed-up sides would show.
  const framebuffer::TargetBox boxes[] = {
      {0, 0, kSize, kSize},          // whole
      {0, 1, kSize, kSize - 1},      // all but the bottom row
      {2, 1, kSize - 5, kSize - 3},  // a frame of strips on every side
      {100, 200, 320, 240},          // small
  };
  for (const framebuffer::TargetBox &box : boxes) {
    SCOPED_TRACE(testing::Message()
                 << "box " << box.x << ", " << box.y << ", " << box.width << " x " << box.height);
    FillPattern();
    framebuffer::ClearTargetBox(0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, box);
    ExpectClearedExactly(box, true);
    ExpectScissorKept();
  }
}

TEST_F(TargetClears, DepthWritesOffKeepTheDepthAndABoxBeyondTheTargetIsCut) {
  // glClear obeys the depth mask, so the depth bit passed below must have no effect.
  glDepthMask(GL_FALSE);
  // Spans x from -8 to 1066 and y from 1 to 1034 on a 1024-pixel target, which cuts to all columns
  // of rows 1 to 1023.
  framebuffer::ClearTargetBox(0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                              {-8, 1, kSize + 50, kSize + 9});
  glDepthMask(GL_TRUE);
  ExpectClearedExactly({0, 1, kSize, kSize - 1}, false);
}

TEST_F(TargetClears, UnderTheScissorOnlyWhatItLetsThroughIsCleared) {
  framebuffer::ClearUnderScissor(0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ExpectClearedExactly({3, 4, 5, 6}, true);
  glScissor(0, 1, kSize, kSize - 1);
  // The box covers rows 0 to 599 and the scissor starts at row 1, so only rows 1 to 599 may
  // change.
  framebuffer::ClearBoxUnderScissor(0, GL_COLOR_BUFFER_BIT, {0, 0, kSize, 600});
  glScissor(3, 4, 5, 6);
  // The colour of rows 1 to 599 now cleared; depth still as the first clear left it.
  const std::vector<uint8_t> c = ReadColour();
  // Column 10 lies to the right of the first clear's box (x 3 to 7). Its green pattern value in
  // row 0 is 41 * 7 mod 256 = 31, well away from the cleared 255.
  EXPECT_EQ(c[4 * (0 * kSize + 10) + 1], colour[4 * (0 * kSize + 10) + 1]);  // row 0 kept
  EXPECT_EQ(c[4 * (1 * kSize + 10) + 1], 255);
  EXPECT_EQ(c[4 * (599 * kSize + 10) + 1], 255);
  EXPECT_EQ(c[4 * (600 * kSize + 10) + 1], colour[4 * (600 * kSize + 10) + 1]);
}

}  // namespace
}  // namespace kova::test
