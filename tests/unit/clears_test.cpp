/*
 * Checks that clears queued for a render target change exactly the pixels they should and leave
 * the OpenGL state as it was. The fixture uploads a known pattern into slot 0's colour and depth
 * textures and sets a scissor, clear colour and depth mask that would spoil or betray a careless
 * clear. The tests queue clears with ClearLater, and reading the target back is what forces the
 * waiting ones to be made. The pixels are then compared with the copy of the pattern kept in
 * memory, so FillPattern has to run before the clears under test.
 */
#include "framebuffer/clears.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "core/runtime.h"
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

  void FillPattern() {
    // A clear still waiting for slot 0 must be made before the upload, or the next read would make
    // it on top of the new pattern.
    framebuffer::ApplyPendingClears(0);
    color.resize(size_t{kSize} * kSize * 4);
    depth.resize(size_t{kSize} * kSize);
    // 7 * i alone repeats every 256 bytes, or 64 pixels. The second term shifts that by one every
    // 4096 bytes: byte 0 holds 0, byte 4096 holds 1.
    for (size_t i = 0; i < color.size(); ++i) color[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    // Values run from 0.25 to 0.25 + 96 / 400 = 0.49, so an untouched depth can't be mistaken for
    // the cleared 1.0.
    for (size_t i = 0; i < depth.size(); ++i) depth[i] = 0.25f + static_cast<float>(i % 97) / 400;
    const backend::TargetObjects &target = backend::Objects().targets[0];
    backend::BindTexture(target.color);
    // Texture uploads ignore the scissor and the depth mask, so refilling works even with the
    // state a previous fill left in effect.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, color.data());
    backend::BindTexture(target.depth);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT,
                    depth.data());
    backend::BindTexture(0);
    // ExpectStateKept looks for these values. The scissor would confine a plain glClear to 5 x 6
    // pixels and the depth mask would suppress a depth clear, so a clear has to override both and
    // put them back.
    backend::SetClearColor(0.25f, 0.5f, 0.75f, 0.0f);
    backend::SetDepthMask(false);
    backend::SetScissor(3, 4, 5, 6);
    backend::SetCapability(kCapScissorTest, true);
  }

  static std::vector<uint8_t> ReadColor() {
    std::vector<uint8_t> pixels(size_t{kSize} * kSize * 4);
    framebuffer::ReadTargetPixels(0, 0, 0, kSize, kSize, pixels.data());
    return pixels;
  }
  static std::vector<float> ReadDepth() {
    std::vector<float> values(size_t{kSize} * kSize);
    // glReadPixels is called directly here, so waiting clears have to be made first. Selecting a
    // framebuffer only records it; ApplyFramebuffer makes the driver use it.
    framebuffer::BeforeReading(0);
    backend::SelectFramebuffer(backend::Objects().targets[0].framebuffer);
    backend::ApplyFramebuffer();
    glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    return values;
  }

  // Every pixel inside box holds the clear values, every other the pattern.
  void ExpectClearedExactly(const framebuffer::TargetBox &box, bool depthCleared) {
    const std::vector<uint8_t> c = ReadColor();
    const std::vector<float> d = ReadDepth();
    // Stops after about five failures, since one misplaced box could otherwise report a failure
    // for a huge number of pixels.
    int wrong = 0;
    for (int y = 0; y < kSize && wrong < 5; ++y) {
      for (int x = 0; x < kSize && wrong < 5; ++x) {
        const size_t i = size_t{static_cast<uint32_t>(y)} * kSize + static_cast<uint32_t>(x);
        const bool inside =
            x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        // kGreen as read back in bytes; the two have to change together.
        const uint8_t expected[4] = {0, 255, 0, 255};
        for (int k = 0; k < 4; ++k) {
          const uint8_t want = inside ? expected[k] : color[4 * i + k];
          if (c[4 * i + k] != want) {
            ADD_FAILURE() << "colour at " << x << ", " << y << " channel " << k << ": "
                          << int{c[4 * i + k]} << " instead of " << int{want};
            ++wrong;
            break;
          }
        }
        // With depthCleared false the pattern is expected everywhere, inside the box too.
        const float wantDepth = inside && depthCleared ? 1.0f : depth[i];
        if (std::abs(d[i] - wantDepth) > 1e-6f) {
          ADD_FAILURE() << "depth at " << x << ", " << y << ": " << d[i] << " instead of "
                        << wantDepth;
          ++wrong;
        }
      }
    }
  }

  // The state in effect is OpenGL's own as it was, whatever the clears did.
  void ExpectStateKept() {
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[1], 4);
    EXPECT_EQ(box[2], 5);
    EXPECT_EQ(box[3], 6);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Green tells the colours apart: 0.5 was set by FillPattern, while kGreen would leave 1.0 and
    // red 0.0.
    EXPECT_EQ(clear[1], 0.5f);
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
  }

  static constexpr ClearColor kGreen = {{0.0f, 1.0f, 0.0f, 1.0f}};

  // The pattern as uploaded, bottom row first, with four bytes per pixel in color and one float in
  // depth.
  std::vector<uint8_t> color;
  std::vector<float> depth;
};

// Boxes of each way through: the whole target (a clear without scissor),
// most of it and a small part (scissored clears).
TEST_F(TargetClears, AClearOfABoxChangesThatBoxAlone) {
  // The third box leaves 2 columns on the left, 3 on the right, 1 row below and 2 above, so
  // mixed-up margins would show.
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
    framebuffer::ClearLater(0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, box, kGreen, 1.0);
    ExpectClearedExactly(box, true);
    ExpectStateKept();
  }
}

TEST_F(TargetClears, ABoxBeyondTheTargetIsCutAndColorAloneKeepsTheDepth) {
  // Cutting has to shorten the box as well as move its origin: x runs from -8 to kSize + 42 and
  // becomes 0 to kSize. The depth value 1.0 is passed but has no effect without the depth bit.
  framebuffer::ClearLater(0, GL_COLOR_BUFFER_BIT, {-8, 1, kSize + 50, kSize + 9}, kGreen, 1.0);
  ExpectClearedExactly({0, 1, kSize, kSize - 1}, false);
}

// Nothing reaches the driver until the target is read or drawn into; then
// the clears are made in order, a later one that covers an earlier one
// standing for both.
TEST_F(TargetClears, ClearsWaitForTheTargetAndComeInTheirOrder) {
  const RoundTripCounts before = rt.backend.counts;
  const ClearColor red = {{1.0f, 0.0f, 0.0f, 1.0f}};
  framebuffer::ClearLater(0, GL_COLOR_BUFFER_BIT, {100, 100, 50, 50}, red, 1.0);
  // Not covered by the next: made first.
  framebuffer::ClearLater(0, GL_COLOR_BUFFER_BIT, {120, 120, 10, 10}, kGreen, 1.0);
  // The one bind belongs to the red clear; the green one is still waiting.
  EXPECT_EQ(rt.backend.counts.framebufferBinds, before.framebufferBinds + 1);
  framebuffer::ClearLater(0, GL_DEPTH_BUFFER_BIT, {0, 0, 10, 10}, {}, 1.0);
  // Covers the 10 x 10 depth clear, which is therefore dropped without a bind.
  framebuffer::ClearLater(0, GL_DEPTH_BUFFER_BIT, {0, 0, 20, 20}, {}, 1.0);
  EXPECT_EQ(rt.backend.counts.framebufferBinds, before.framebufferBinds + 1);
  // Colour and depth wait side by side in one entry although their boxes differ.
  EXPECT_EQ(rs.framebuffer.PendingClears[0].mask, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const std::vector<uint8_t> c = ReadColor();
  const std::vector<float> d = ReadDepth();
  const auto at = [](int x, int y) { return size_t{static_cast<uint32_t>(y)} * kSize + x; };
  EXPECT_EQ(c[4 * at(100, 100)], 255);      // red
  EXPECT_EQ(c[4 * at(125, 125) + 1], 255);  // green over it
  EXPECT_EQ(c[4 * at(125, 125)], 0);
  EXPECT_EQ(c[4 * at(99, 99)], color[4 * at(99, 99)]);
  // (19, 19) is the last corner of the 20 x 20 box and lies outside the 10 x 10 one, so it shows
  // that the larger clear was made; (20, 20) is just beyond.
  EXPECT_EQ(d[at(19, 19)], 1.0f);
  EXPECT_EQ(d[at(20, 20)], depth[at(20, 20)]);
  EXPECT_EQ(rs.framebuffer.PendingClears[0].mask, 0u);
  ExpectStateKept();
}

TEST_F(TargetClears, UnderTheScissorOnlyWhatItLetsThroughIsCleared) {
  EXPECT_EQ(framebuffer::UnderScissor({0, 0, kSize, kSize}), (framebuffer::TargetBox{3, 4, 5, 6}));
  backend::SetScissor(0, 1, kSize, kSize - 1);
  // Rows 0 to 599 meet a scissor starting at row 1, which leaves 599 rows.
  EXPECT_EQ(framebuffer::UnderScissor({0, 0, kSize, 600}),
            (framebuffer::TargetBox{0, 1, kSize, 599}));
  backend::SetCapability(kCapScissorTest, false);
  // With the scissor test off the box comes back as given, negative x included; cutting it to the
  // target is not done here.
  EXPECT_EQ(framebuffer::UnderScissor({-5, 0, 7, 600}), (framebuffer::TargetBox{-5, 0, 7, 600}));
  backend::SetScissor(3, 4, 5, 6);
  backend::SetCapability(kCapScissorTest, true);
}

}  // namespace
}  // namespace kova::test
