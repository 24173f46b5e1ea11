#include "framebuffer/color_image.h"

#include <gtest/gtest.h>

#include "backend/backend.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "dl_encoder.h"
#include "dlist/dispatch.h"
#include "framebuffer/scratch.h"
#include "output_fixture.h"
#include "rdp/rectangles.h"
#include "screen/screen_geometry.h"

namespace kova::test {
namespace {

// Pixel size codes as the command carries them in bits 19 and 20: 2 means two bytes a pixel, 1
// means one.
constexpr uint8_t k16Bit = 2;
constexpr uint8_t k8Bit = 1;

class ColorImages : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    SetVideo320x240(host);
    screen::UpdateGeometryFromVideo();
  }
};

TEST(ColorImageCommand, IsOpcodeFFInEveryFamily) {
  // The top byte of the command word is the index into each family's handler table.
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    EXPECT_EQ(dlist::FamilyTableFor(family)->handlers[0xFF], &framebuffer::SetColorImage)
        << "family " << family;
  }
}

TEST_F(ColorImages, DecodesTheCommandAndSetsTheScreenSize) {
  rs.engine.SegmentTable[1] = 0x100000;
  rs.engine.w0 = 0xFF000000u | 3u << 21 | k16Bit << 19 | 319;
  rs.engine.w1 = 0x01000400;  // segment 1, offset 0x400
  const RoundTripCounts before = rt.backend.counts;
  framebuffer::SetColorImage();
  const ColorImage &image = rs.framebuffer.colorImage;
  EXPECT_EQ(image.format, 3);
  EXPECT_EQ(image.size, k16Bit);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.address, 0x100400u);
  EXPECT_EQ(framebuffer::CurrentColorImageAddress(), 0x100400u);
  EXPECT_EQ(rs.screen.ScreenWidth, 320.0f);
  EXPECT_FLOAT_EQ(rs.screen.ScreenHeight, 240.0f);
  const ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[0];
  EXPECT_EQ(slot.address, 0x100400u);
  EXPECT_EQ(slot.width, 320);
  EXPECT_EQ(slot.height, 240);
  EXPECT_EQ(slot.size, k16Bit);
  EXPECT_FLOAT_EQ(slot.ScaleX, 3.2f);
  EXPECT_FLOAT_EQ(slot.ScaleY, 4.266f);
  EXPECT_TRUE(rs.framebuffer.ResolvePending);
  // Drawing goes to the slot's target; the driver switches to it only when
  // something is drawn there, and nothing waits for it now.
  EXPECT_EQ(backend::SelectedFramebuffer(), backend::Objects().targets[0].framebuffer);
  EXPECT_EQ(rt.backend.counts.framebufferBinds, before.framebufferBinds);
  EXPECT_EQ(rt.backend.counts.flushes, before.flushes);
}

TEST_F(ColorImages, FiveImagesTakeSlotsZeroToFourAndASixthEmptiesTheTable) {
  for (uint32_t i = 0; i < 5; ++i) {
    // A 320 x 240 image of 16-bit pixels takes 0x25800 bytes, so images 0x40000 apart do not
    // overlap.
    SelectColorImage(k16Bit, 320, 0x100000 + i * 0x40000);
    EXPECT_EQ(rs.framebuffer.CurrentSlot, static_cast<int32_t>(i));
  }
  SelectColorImage(k16Bit, 320, 0x300000);
  EXPECT_EQ(rs.framebuffer.CurrentSlot, 0);
  EXPECT_EQ(rs.framebuffer.ColorImageSlots[0].address, 0x300000u);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(rs.framebuffer.ColorImageSlots[i].address, 0u);
  // The table refills from slot 1.
  SelectColorImage(k16Bit, 320, 0x100000);
  // This address held slot 0 before the table was emptied. Getting slot 1 shows that the old entry
  // is gone and that the sixth image keeps slot 0.
  EXPECT_EQ(rs.framebuffer.CurrentSlot, 1);
}

TEST_F(ColorImages, KnownImageIsFoundAgainAndADifferentWidthIsANewImage) {
  SelectColorImage(k16Bit, 320, 0x100000);
  SelectColorImage(k16Bit, 320, 0x200000);
  SelectColorImage(k16Bit, 320, 0x100000);
  EXPECT_EQ(rs.framebuffer.CurrentSlot, 0);
  // Right after the same address the command is ignored whatever the width.
  SelectColorImage(k16Bit, 160, 0x100000);
  EXPECT_EQ(rs.framebuffer.CurrentSlot, 0);
  // Another address has to come in between, or the next command would be ignored as a repeat.
  // After it, 0x100000 at width 160 matches no slot and takes the free slot 2.
  SelectColorImage(k16Bit, 320, 0x200000);
  SelectColorImage(k16Bit, 160, 0x100000);
  EXPECT_EQ(rs.framebuffer.CurrentSlot, 2);
  EXPECT_EQ(rs.framebuffer.ColorImageSlots[2].width, 160);
}

TEST_F(ColorImages, SameImageTwiceDoesNothingTheSecondTime) {
  SelectColorImage(k16Bit, 320, 0x100000);
  rs.framebuffer.ResolvePending = 0;
  ClearTarget(kScratchSlot, 0.0f, 0.0f, 1.0f);
  backend::SetViewport(1, 2, 3, 4);
  SelectColorImage(k16Bit, 320, 0x100000);
  EXPECT_FALSE(rs.framebuffer.ResolvePending);  // no switch
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 1);
  EXPECT_EQ(TargetPixel(kScratchSlot, 10, 10)[2], 255);  // no resolve
}

TEST_F(ColorImages, DepthImageAsColorImageNeitherResolvesNorSwitches) {
  SelectColorImage(k16Bit, 320, 0x100000);
  rs.rdp.DepthImageAddress = 0x180000;
  rs.framebuffer.ResolvePending = 0;
  SelectColorImage(k16Bit, 320, 0x180000);
  EXPECT_FALSE(rs.framebuffer.ResolvePending);
  EXPECT_EQ(rs.framebuffer.CurrentSlot, 0);
  EXPECT_EQ(rs.framebuffer.ColorImageSlots[1].address, 0u);
  EXPECT_EQ(rs.framebuffer.colorImage.address, 0x180000u);
}

TEST_F(ColorImages, PendingDepthClearIsDoneOnTheNextSwitch) {
  SelectColorImage(k16Bit, 320, 0x100000);
  SelectColorImage(k16Bit, 320, 0x200000);  // slot 1
  framebuffer::BindRenderTarget(0);
  backend::SetClearDepth(0.25);
  backend::Clear(GL_DEPTH_BUFFER_BIT);
  backend::SetDepthMask(false);  // as the resolve leaves it
  rs.framebuffer.DepthClearPending = 1;
  SelectColorImage(k16Bit, 320, 0x100000);  // back to slot 0
  EXPECT_FALSE(rs.framebuffer.DepthClearPending);
  EXPECT_FLOAT_EQ(TargetDepth(0, 500, 500), 1.0f);
  // Depth writes stay on after it.
  EXPECT_TRUE(backend::DepthMaskOn());
}

TEST_F(ColorImages, SquareImageSetsTheScreenTo64By64) {
  // The 1024-pixel target gives 1024 / 64 = 16, and 16 * 0.2 = 3.2, the same scale as for an image
  // 320 wide.
  SelectColorImage(k16Bit, 64, 0x100000);
  EXPECT_EQ(rs.screen.ScreenWidth, 64.0f);
  // Geometry recomputed for the new slot: 64 wide, k = 0.2.
  EXPECT_FLOAT_EQ(rs.screen.ScaleX, 3.2f);
  EXPECT_EQ(rs.framebuffer.ColorImageSlots[0].width, 64);
}

// The switch resolves the image being left, which turns the scissor test
// off, and binds another target: the game's scissor, set before the switch,
// must still clip what the task draws after it. A fill over the whole
// screen then colours the upper-left quarter only.
TEST_F(ColorImages, TheScissorStillClipsWhatIsDrawnAfterASwitch) {
  constexpr uint32_t kList = 0x1000;
  WriteCartridgeFamily(0);
  // Coordinates are in quarter pixels, hence the shifts by 2. The scissor is set while the first
  // image is current and not repeated, so only a scissor carried across the switch can clip the
  // fill.
  DisplayListEncoder(host.rdram, 0, kList)
      .setcimg(0, k16Bit, 320, 0x100000)
      .setscissor(0, 0, 0, 160 << 2, 120 << 2)
      .setcimg(0, k16Bit, 320, 0x200000)
      .setcycletype(DisplayListEncoder::G_CYC_FILL)
      .setfillcolor(DisplayListEncoder::FillColor16(31, 0, 0, 1))
      .fillrect(0, 0, 319 << 2, 239 << 2)
      .enddl();
  host.SetDisplayList(kList);
  ProcessDList();
  ASSERT_EQ(rs.framebuffer.CurrentSlot, 1);
  // Console pixels (80, 60) and (240, 180) at 3.2 x 4.266 target pixels each.
  EXPECT_EQ(int{TargetPixel(1, 256, 1023 - 256)[0]}, 255) << "inside the scissor";
  // 240 * 3.2 and 180 * 4.266 both come to about 768. Console rows count down and OpenGL rows
  // count up, hence 1023 - 768.
  EXPECT_EQ(int{TargetPixel(1, 768, 1023 - 768)[0]}, 0) << "outside the scissor";
}

TEST(PixelPacking, SixteenBitKeepsFiveBitsEachAndSetsCoverage) {
  struct Case {
    uint8_t r, g, b;
    uint16_t packed;
  };
  // Each channel loses its low three bits: 0x87 >> 3 is 16, and 16 << 11 | 16 << 6 | 16 << 1 | 1
  // gives 0x8421. Black packs to 0x0001 because the coverage bit is set on its own.
  for (const Case &c :
       {Case{0, 0, 0, 0x0001}, Case{255, 255, 255, 0xFFFF}, Case{255, 0, 0, 0xF801},
        Case{0, 255, 0, 0x07C1}, Case{0, 0, 255, 0x003F}, Case{0x87, 0x87, 0x87, 0x8421}}) {
    const uint8_t rgba[4] = {c.r, c.g, c.b, 255};
    EXPECT_EQ(framebuffer::PackPixel16(rgba), c.packed)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  const uint8_t rgba[4] = {0x10, 0x21, 0x42, 0};
  // All three colour channels take part: 0x10, 0x21 and 0x42 combine to 0x73.
  EXPECT_EQ(framebuffer::PackPixel8(rgba), 0x73);
}

// Write-back: the image in slot 0 (320 x 240) is left for another one.
class WriteBack : public ColorImages {
 protected:
  static constexpr uint32_t kImage = 0x100000;
  static constexpr uint32_t kOther = 0x300000;

  // The order matters: RDRAM is filled and copied to before while the image is still current, and
  // the last selection triggers the write-back. Whatever differs from before afterwards was
  // written by leaving the image.
  void LeaveImage(uint8_t size, float r, float g, float b) {
    SelectColorImage(size, 320, kImage);
    ClearTarget(0, r, g, b);
    for (uint32_t a = kImage; a < kImage + 320 * 240 * 2; a += 4) PokeWord(host.rdram, a, kFill);
    before = host.rdram;
    SelectColorImage(size, 320, kOther);
  }

  // A byte pattern that neither expected result contains, 0xF801 for red in 16 bits or 0xFF for
  // blue in 8, so unwritten lines stay recognisable.
  static constexpr uint32_t kFill = 0xAAAAAAAA;
  Memory before;
};

TEST_F(WriteBack, SixteenBitImageIsWrittenOnLinesFiveTo234Only) {
  rs.settings.FrameBuffer = 1;
  LeaveImage(k16Bit, 1.0f, 0.0f, 0.0f);
  for (uint32_t line = 0; line < 240; ++line) {
    // Five lines are left alone at the top (0 to 4) and five at the bottom (235 to 239).
    const bool written = line >= 5 && line <= 234;
    for (uint32_t x : {0u, 1u, 160u, 319u}) {
      const uint16_t half = PeekHalf(host.rdram, kImage + (line * 320 + x) * 2);
      ASSERT_EQ(half, written ? 0xF801 : 0xAAAA) << "line " << line << " x " << x;
    }
  }
  // Nothing past the image; the new image's memory untouched.
  EXPECT_EQ(PeekWord(host.rdram, kImage + 320 * 240 * 2), 0u);
  EXPECT_EQ(PeekWord(host.rdram, kOther), 0u);
}

TEST_F(WriteBack, EightBitImageIsWrittenOnLinesThreeTo236Only) {
  rs.settings.FrameBuffer = 1;
  LeaveImage(k8Bit, 0.0f, 0.0f, 1.0f);
  for (uint32_t line = 0; line < 240; ++line) {
    const bool written = line >= 3 && line <= 236;
    for (uint32_t x : {0u, 3u, 200u, 319u}) {
      // One byte a pixel, so the offset is not doubled as it is for 16-bit images. The margin here
      // is three lines at each end.
      ASSERT_EQ(PeekByte(host.rdram, kImage + line * 320 + x), written ? 0xFF : 0xAA)
          << "line " << line << " x " << x;
    }
  }
}

TEST_F(WriteBack, FrameBufferOffRefreshesTheScratchTargetButNeverWritesRdram) {
  rs.settings.FrameBuffer = 0;
  LeaveImage(k16Bit, 0.0f, 1.0f, 0.0f);
  EXPECT_TRUE(host.rdram == before);
  // The image sits upright in the bottom-left corner, one row up.
  EXPECT_EQ(TargetPixel(kScratchSlot, 10, 100)[1], 255);
  // The copy has one target pixel per console pixel and fills columns 0 to 319 of rows 1 to 240,
  // so this is its top-right corner. The two checks that follow lie just outside it, below and to
  // the right.
  EXPECT_EQ(TargetPixel(kScratchSlot, 319, 240)[1], 255);
  EXPECT_EQ(TargetPixel(kScratchSlot, 10, 0)[1], 0);
  EXPECT_EQ(TargetPixel(kScratchSlot, 330, 100)[1], 0);
}

TEST_F(WriteBack, ImageAtTheEndOfRdramWrapsInsideIt) {
  rs.settings.FrameBuffer = 1;
  const uint32_t address = 0x7FF000;  // lines past 8 MiB wrap to its start
  SelectColorImage(k16Bit, 320, address);
  ClearTarget(0, 1.0f, 1.0f, 1.0f);
  SelectColorImage(k16Bit, 320, 0x300000);
  EXPECT_EQ(PeekHalf(host.rdram, address + 5 * 640), 0xFFFF);
  // Line 234 at 0x7FF000 + 234 * 640, masked to 23 bits.
  EXPECT_EQ(PeekHalf(host.rdram, (address + 234 * 640) & 0x7FFFFF), 0xFFFF);
  // The wrapped writes must not have made the memory grow.
  EXPECT_EQ(host.rdram.size(), 0x800000u);
}

TEST_F(WriteBack, CaptureOnReturnPutsTheScreenInTheScratchCorner) {
  rs.settings.FrameBuffer = 1;
  SelectColorImage(k16Bit, 320, kImage);
  SelectColorImage(k16Bit, 320, kOther);  // slot 1, now current
  // Magenta goes into slot 1, the image being left, so finding it in the scratch target shows
  // which slot was captured.
  ClearTarget(1, 1.0f, 0.0f, 1.0f);
  SelectColorImage(k16Bit, 320, kImage);  // found again: slot 1 captured first
  EXPECT_EQ(rs.framebuffer.CurrentSlot, 0);
  // Top-left corner of the scratch target in y-down terms: the top rows.
  const std::vector<uint8_t> corner = TargetPixel(kScratchSlot, 5, 1023 - 5);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[2], 255);
}

// Without write-back the copy into the scratch target waits until the
// scratch target is read. A family that samples the frame it draws gets the
// image as it was left even when it is drawn into before that; for any other
// family nothing can read the copy, which is then not made at all. The state
// the copy leaves is there at once.
TEST_F(WriteBack, TheScratchCopyWaitsForAReaderAndShowsTheImageAsLeft) {
  rs.settings.FrameBuffer = 0;
  for (bool samplesFrame : {true, false}) {
    SCOPED_TRACE(samplesFrame ? "a family that samples the frame" : "a family that does not");
    rs.engine.Traits.SamplesFrameAsTexture = samplesFrame;
    SelectColorImage(k16Bit, 320, kImage);
    ClearTarget(0, 1.0f, 0.0f, 0.0f);
    ClearTarget(kScratchSlot, 0.0f, 0.0f, 1.0f);
    backend::SetCapability(kCapDepthTest, true);
    backend::SetDepthMask(true);
    const RoundTripCounts before = rt.backend.counts;
    framebuffer::ResolveColorImage();  // as the family-5 texture check does
    EXPECT_EQ(rt.backend.counts.framebufferBinds, before.framebufferBinds);
    EXPECT_EQ(rs.framebuffer.Owed.source, 0);
    EXPECT_FALSE(backend::CapabilityOn(kCapDepthTest));
    EXPECT_FALSE(backend::DepthMaskOn());
    EXPECT_FALSE(backend::CapabilityOn(kCapScissorTest));
    // The game draws on into the image: the copy is made first, or dropped.
    rs.rdp.FillColor.components[1] = rs.rdp.FillColor.components[3] = 1.0f;
    rs.rdp.CycleType = 3;
    rs.engine.w0 = 0xF6000000u | (100u << 2) << 12 | (100u << 2);
    rs.engine.w1 = 0;
    rdp::FillRectangleCommand();
    EXPECT_EQ(rs.framebuffer.Owed.source, -1);
    EXPECT_EQ(TargetPixel(0, 10, 1000)[1], 255);  // the fill, top left of the image
    const std::vector<uint8_t> copied = TargetPixel(kScratchSlot, 10, 230);
    EXPECT_EQ(copied, samplesFrame ? (std::vector<uint8_t>{255, 0, 0, 255})
                                   : (std::vector<uint8_t>{0, 0, 255, 255}));
    framebuffer::ClearColorImageSlots();
  }
  rs.engine.Traits.SamplesFrameAsTexture = false;
}

TEST_F(ColorImages, ResolveIfPendingRunsOnceAfterASwitch) {
  rs.settings.FrameBuffer = 1;
  SelectColorImage(k16Bit, 320, 0x100000);
  ClearTarget(0, 1.0f, 0.0f, 0.0f);
  framebuffer::ResolveColorImageIfPending();
  EXPECT_FALSE(rs.framebuffer.ResolvePending);
  EXPECT_EQ(PeekHalf(host.rdram, 0x100000 + 5 * 640), 0xF801);
  PokeHalf(host.rdram, 0x100000 + 5 * 640, 0x1234);
  framebuffer::ResolveColorImageIfPending();  // nothing pending: RDRAM keeps the game's write
  EXPECT_EQ(PeekHalf(host.rdram, 0x100000 + 5 * 640), 0x1234);
}

}  // namespace
}  // namespace kova::test
