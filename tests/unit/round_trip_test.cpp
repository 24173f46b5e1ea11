// What a frame makes the driver wait for: a frame that clears its depth and
// colour images, draws into one colour image and shows the other binds a
// framebuffer twice (its target, then the window) and neither copies out of
// a target, nor reads back, flushes, finishes or asks OpenGL for state.
#include <gtest/gtest.h>

#include <vector>

#include "core/render_state.h"
#include "core/runtime.h"
#include "dl_encoder.h"
#include "geometry_data.h"
#include "kova/plugin.h"
#include "output_fixture.h"

namespace kova::test {
namespace {

constexpr uint32_t kLists[2] = {0x001000, 0x002000};
constexpr uint32_t kViewportAt = 0x040000;
constexpr uint32_t kProjectionAt = 0x040100;
constexpr uint32_t kModelviewAt = 0x040200;
constexpr uint32_t kVerticesAt = 0x041000;
constexpr uint32_t kImages[2] = {0x100000, 0x140000};
constexpr uint32_t kDepthImage = 0x180000;

class RoundTrips : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    SetVideo320x240(host);
    PokeScreenViewport(host.rdram, kViewportAt);
    PokeFixedMatrix(host.rdram, kProjectionAt, kCentredPixelProjection);
    PokeFixedMatrix(host.rdram, kModelviewAt, kIdentity);
    const InputVertex vertices[3] = {{-100, -80, 0, 0, 0, 0, {255, 0, 0, 255}},
                                     {100, -80, 0, 0, 0, 0, {0, 255, 0, 255}},
                                     {0, 90, 0, 0, 0, 0, {0, 0, 255, 255}}};
    PokeVertices(host.rdram, kVerticesAt, vertices);
  }

  // The frame's list into image `image`, whole-screen fills in the given
  // lower-right corner (inclusive 319, 239 or exclusive 320, 240): the depth
  // image cleared first, or (as some games do) after the colour image, which
  // is then selected again.
  void EncodeFrames(int family, uint32_t right, uint32_t bottom, bool depthAfterColor) {
    using E = DisplayListEncoder;
    WriteCartridgeFamily(family);
    for (int image = 0; image < 2; ++image) {
      E list(host.rdram, family, kLists[image]);
      const auto clearDepth = [&] {
        list.setcimg(0, 2, 320, kDepthImage)
            .setfillcolor(0xFFFCFFFC)
            .fillrect(0, 0, right * 4, bottom * 4);
      };
      list.setcycletype(E::G_CYC_FILL).setrendermode(0).setscissor(0, 0, 0, 320 * 4, 240 * 4);
      if (!depthAfterColor) clearDepth();
      list.setcimg(0, 2, 320, kImages[image])
          .setzimg(kDepthImage)
          .setfillcolor(0x00010001)
          .fillrect(0, 0, right * 4, bottom * 4);
      if (depthAfterColor) {
        clearDepth();
        list.setcimg(0, 2, 320, kImages[image]);
      }
      list.setcycletype(E::G_CYC_1CYCLE)
          .setrendermode(0x30)
          .setcombine1(E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_ACMUX_0,
                       E::G_ACMUX_0, E::G_ACMUX_0, E::G_ACMUX_SHADE)
          .viewport(kViewportAt)
          .mtx(kProjectionAt, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
          .mtx(kModelviewAt, E::G_MTX_LOAD)
          .setgeometrymode(E::G_SHADE | E::G_ZBUFFER)
          .vtx(0, 3, kVerticesAt)
          .tri1(0, 1, 2)
          .enddl();
    }
  }

  // One frame: its list draws into one image while the video interface
  // shows the other, which the task presents first.
  void PlayFrame(int frame) {
    host.SetDisplayList(kLists[frame & 1]);
    host.VI_ORIGIN_REG = kImages[(frame & 1) ^ 1];
    ProcessDList();
  }
};

TEST_F(RoundTrips, AFrameBindsItsTargetAndTheWindowAndWaitsForNothingElse) {
  const struct {
    int family;
    uint32_t right, bottom;
    bool depthAfterColor;
  } cases[] = {{0, 319, 239, false},
               {1, 320, 240, false},
               {4, 319, 239, false},
               {4, 319, 239, true},
               {0, 320, 240, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << ", fills to " << c.right << ", "
                                    << c.bottom << (c.depthAfterColor ? ", depth after" : ""));
    EncodeFrames(c.family, c.right, c.bottom, c.depthAfterColor);
    for (int frame = 0; frame < 4; ++frame) PlayFrame(frame);
    const RoundTripCounts before = rt.backend.counts;
    constexpr int kFrames = 6;
    for (int frame = 0; frame < kFrames; ++frame) PlayFrame(frame);
    const RoundTripCounts &after = rt.backend.counts;
    EXPECT_EQ(after.framebufferBinds - before.framebufferBinds, 2u * kFrames);
    EXPECT_EQ(after.targetCopies - before.targetCopies, 0u);
    EXPECT_EQ(after.readBacks - before.readBacks, 0u);
    EXPECT_EQ(after.flushes - before.flushes, 0u);
    EXPECT_EQ(after.finishes - before.finishes, 0u);
    EXPECT_EQ(after.queries - before.queries, 0u);
    // And the frame is what it draws: the triangle over the black fill.
    int width = 0, height = 0;
    ReadScreen2(nullptr, &width, &height, 0);
    ASSERT_EQ(width, 320);  // the window of window mode 0
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    ReadScreen2(rgb.data(), &width, &height, 0);
    const uint8_t *centre = &rgb[(static_cast<size_t>(height / 2) * width + width / 2) * 3];
    EXPECT_GT(centre[0] + centre[1] + centre[2], 150);
    const uint8_t *corner = &rgb[(10 * static_cast<size_t>(width) + 10) * 3];
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
  }
}

// An image that is only filled (the depth image selected as a colour image
// before the game names it as the depth image, say) gets a target that is
// never made real: its fill waits for a draw or a read that never comes.
TEST_F(RoundTrips, AnImageThatIsOnlyFilledIsNeverBound) {
  using E = DisplayListEncoder;
  WriteCartridgeFamily(4);
  E(host.rdram, 4, kLists[0])
      .setcimg(0, 2, 320, kDepthImage)  // not yet known as the depth image
      .setcycletype(E::G_CYC_FILL)
      .setrendermode(0)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setfillcolor(0xFFFCFFFC)
      .fillrect(0, 0, 319 * 4, 239 * 4)
      .setcimg(0, 2, 320, kImages[0])
      .setfillcolor(0x00010001)
      .fillrect(0, 0, 319 * 4, 239 * 4)
      .enddl();
  host.SetDisplayList(kLists[0]);
  host.VI_ORIGIN_REG = 0;
  const RoundTripCounts before = rt.backend.counts;
  ProcessDList();
  EXPECT_EQ(rt.backend.counts.framebufferBinds, before.framebufferBinds);
  EXPECT_NE(rs.framebuffer.PendingClears[0].mask, 0u);  // the depth image's slot
  EXPECT_NE(rs.framebuffer.PendingClears[1].mask, 0u);
  // Shown, the colour image's target is made real; the other never is.
  host.VI_ORIGIN_REG = kImages[0];
  E(host.rdram, 4, kLists[1]).enddl();
  host.SetDisplayList(kLists[1]);
  ProcessDList();
  EXPECT_EQ(rt.backend.counts.framebufferBinds, before.framebufferBinds + 2);
  EXPECT_NE(rs.framebuffer.PendingClears[0].mask, 0u);
  EXPECT_EQ(rs.framebuffer.PendingClears[1].mask, 0u);
}

}  // namespace
}  // namespace kova::test
