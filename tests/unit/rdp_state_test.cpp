// Rasteriser state commands run through the display-list engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "gl_fixture.h"
#include "rdp/rectangles.h"
#include "rdp/state_commands.h"
#include "screen/screen_geometry.h"
#include "settings_file_support.h"

namespace kova::test {
namespace {

// Feeds raw two-word commands through the display-list engine and checks the state they leave.
// Tests pass word pairs to the fixture, which encodes them as a list in emulated memory and runs
// it as a task of one microcode family; handlers then write into the shared rs record and into
// OpenGL, where the expectations read the results back. State carries over from one run to the
// next within a test, except for what the start of a task sets again. Scale factors must be in
// place before a run, and the full sync handler is called directly instead of through a list.
struct Command {
  uint32_t w0;
  uint32_t w1;
};

class RdpCommands : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A failed assertion returns from SetUp at this point, so the scale stays unset; googletest
    // then skips the test body but still calls TearDown.
    ASSERT_TRUE(BeginGlTest());
    UseScale(2.0f, 2.0f);
  }

  // Each task takes the scale factors of the colour image being drawn.
  static void UseScale(float x, float y) {
    // The slot's pair has to be written along with the screen's: a value placed in rs.screen alone
    // would be replaced when Run starts the next task.
    ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[rs.framebuffer.CurrentSlot];
    slot.ScaleX = rs.screen.ScaleX = x;
    slot.ScaleY = rs.screen.ScaleY = y;
  }
  void TearDown() override { EndGlTest(); }

  // Runs the commands as one task of the family.
  void Run(int family, std::initializer_list<Command> commands) {
    // The list is written and started at the same address, 0x1000. The closing enddl ends the task
    // and counts as a command of its own.
    DisplayListEncoder list = List(family, 0x1000);
    for (const Command &c : commands) list.raw(c.w0, c.w1);
    list.enddl();
    RunList(family, 0x1000);
  }
  void Run(std::initializer_list<Command> commands) { Run(0, commands); }
};

std::string Hex(uint32_t value) {
  // The text needs 11 bytes: two for the prefix, eight digits and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Compares the raw word exactly and the components in red, green, blue, alpha order. Components
// past the end of a shorter list go unchecked.
void ExpectColor(const RdpColor &color, uint32_t raw, std::initializer_list<float> rgba) {
  EXPECT_EQ(color.raw, raw);
  int i = 0;
  for (float component : rgba) {
    EXPECT_FLOAT_EQ(color.components[i], component) << "component " << i;
    ++i;
  }
}

// Five bits each of red, green and blue sit above bit 0. For 0xFC02 red is 31, green is (0xFC02 >>
// 6) & 31 = 16 and blue is (0xFC02 >> 1) & 31 = 1, each divided by 31. Alpha is expected to be 1
// in every case.
TEST_F(RdpCommands, FillColorIsOneOpaqueRgba5551Pixel) {
  struct {
    uint32_t w1;
    float red, green, blue;
  } const cases[] = {
      {0x0000FFFE, 1, 1, 1},
      {0xFFFF0000, 0, 0, 0},  // the upper half survives only in raw
      {0x0000FC02, 1, 16.0f / 31, 1.0f / 31},
      {0x00000001, 0, 0, 0},  // bit 0 is coverage, not alpha
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Hex(c.w1));
    Run({{0xF7000000, c.w1}});
    ExpectColor(rs.rdp.FillColor, c.w1, {c.red, c.green, c.blue, 1.0f});
  }
}

// Red is the top byte and alpha the lowest. The four values differ, so a handler writing to
// another command's record shows up.
TEST_F(RdpCommands, EightBitColorsGoToTheirOwnRecords) {
  Run({{0xF8000000, 0xFF804000},
       {0xF9000000, 0x00FF0080},
       {0xFB000000, 0x0A141E28},
       {0xFA000000, 0x336699CC}});
  ExpectColor(rs.rdp.FogColor, 0xFF804000, {1.0f, 128.0f / 255, 64.0f / 255, 0.0f});
  ExpectColor(rs.rdp.BlendColor, 0x00FF0080, {0.0f, 1.0f, 0.0f, 128.0f / 255});
  ExpectColor(rs.rdp.EnvColor, 0x0A141E28, {10.0f / 255, 20.0f / 255, 30.0f / 255, 40.0f / 255});
  ExpectColor(rs.rdp.PrimColor, 0x336699CC,
              {51.0f / 255, 102.0f / 255, 153.0f / 255, 204.0f / 255});
  // No fill colour command ran, so a value here would mean one of the four wrote to the wrong
  // record.
  EXPECT_EQ(rs.rdp.FillColor.raw, 0u);
}

// The depth is the upper half-word without its top bit, over 32768: 0xFFFF becomes 32767, and
// 0x4000 is 16384, which gives 0.5.
TEST_F(RdpCommands, PrimDepthKeepsFifteenBits) {
  Run({{0xEE000000, 0xFFFF0000}});
  EXPECT_FLOAT_EQ(rs.rdp.primDepth.floatDepth, 32767.0f / 32768);
  Run({{0xEE000000, 0x4000FFFF}});  // the delta is not kept
  EXPECT_FLOAT_EQ(rs.rdp.primDepth.floatDepth, 0.5f);
}

TEST_F(RdpCommands, SetOtherModeSetsBothWordsTheCycleTypeAndTheDepthState) {
  // Depth testing and writing start off so that state left over from setup can't satisfy the
  // checks below.
  backend::SetCapability(kCapDepthTest, false);
  backend::SetDepthMask(false);
  Run({{0xEF300000, 0x00550030}});
  // The command byte is dropped and the low 24 bits are kept. The cycle type is bits 20 and 21 of
  // that word: 0x300000 gives 3, and 0xDFFFFF further down gives 1.
  EXPECT_EQ(rs.rdp.OtherModeH, 0x300000u);
  EXPECT_EQ(rs.rdp.OtherModeL, 0x00550030u);
  EXPECT_EQ(rs.rdp.CycleType, 3);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint value = 0;
  glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
  EXPECT_EQ(value, GL_TRUE);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);

  // No depth bits: the task start sets them, but the command replaces the
  // whole word.
  Run({{0xEFDFFFFF, 0x00000000}});
  EXPECT_EQ(rs.rdp.OtherModeH, 0xDFFFFFu);
  EXPECT_EQ(rs.rdp.CycleType, 1);
  EXPECT_EQ(rs.rdp.OtherModeL, 0u);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
  EXPECT_EQ(value, GL_FALSE);

  // Unless depth is forced.
  WriteCartridgeOption("ForceDepth", "-1");
  Run({{0xEF000000, 0x00000000}});
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
  EXPECT_EQ(value, GL_TRUE);
}

// Format is bits 21 to 23 of the first word, size bits 19 and 20, and width the low 12 bits plus
// one. Line size is width << size >> 1, so 4096 texels of size 2 take 8192 bytes. In the third
// case the top address byte picks segment 3: 0x100000 + 0x200 = 0x100200.
TEST_F(RdpCommands, SetTextureImage) {
  rs.engine.SegmentTable[3] = 0x100000;
  struct {
    uint32_t w0, w1;
    uint8_t format, size;
    uint32_t width, address, lineSize;
  } const cases[] = {
      {0xFD100FFF, 0x00000800, 0, 2, 4096, 0x800, 8192},  // 16-bit RGBA, widest
      {0xFD000000, 0x00000000, 0, 0, 1, 0, 0},            // one 4-bit texel: line size 0
      {0xFD48013F, 0x03000200, 2, 1, 320, 0x100200, 320},
      {0xFD980003, 0x00FFFFF0, 4, 3, 4, 0x7FFFF0, 16},  // address masked to 23 bits
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Hex(c.w0));
    Run({{c.w0, c.w1}});
    const TextureImage &image = rs.rdp.textureImage;
    EXPECT_EQ(image.format, c.format);
    EXPECT_EQ(image.size, c.size);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.address, c.address);
    EXPECT_EQ(image.lineSize, c.lineSize);
  }
}

TEST_F(RdpCommands, SetDepthImageResolvesTheSegment) {
  rs.engine.SegmentTable[2] = 0x200000;
  Run({{0xFE000000, 0x02000100}});
  EXPECT_EQ(rs.rdp.DepthImageAddress, 0x200100u);
}

// The colour image is at address 0 here.
TEST_F(RdpCommands, FamilyFiveTakesATextureInsideTheFrameAsTheFrame) {
  struct {
    uint32_t address;
    bool frame;
  } const cases[] = {{0, false}, {2, true}, {153600, true}, {153601, false}, {0x7FFFF0, false}};
  // The command describes a 16-bit image 320 wide, and 320 * 240 * 2 = 153600. That upper bound
  // still counts as inside, while the frame's own start address does not.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.address));
    Run(5, {{0xFD10013F, c.address}});
    EXPECT_EQ(rs.rdp.FramebufferTextureFlag, c.frame ? 1u : 0u);
  }
  // Every texture image command clears the flag first.
  Run(5, {{0xFD10013F, 2}, {0xFD10013F, 0}});
  EXPECT_EQ(rs.rdp.FramebufferTextureFlag, 0u);
  for (int family : {0, 1, 2, 3, 4, 6, 7, 8}) {
    Run(family, {{0xFD10013F, 2}});
    EXPECT_EQ(rs.rdp.FramebufferTextureFlag, 0u) << "family " << family;
  }
}

struct ScissorCase {
  uint32_t w0, w1;
  float scaleX, scaleY;
  GLint box[4];
};

// Corners are in quarter pixels, and OpenGL counts y from the bottom of the 1024-high target. For
// the second case the lower edge is 100 * 2 = 200, so y is 1024 - 200 = 824. In the third the edge
// is truncated before the subtraction: 1024 - 24 = 1000, where truncating 1024 - 24.75 would give
// 999.
TEST_F(RdpCommands, ScissorOnTheRenderTarget) {
  const ScissorCase cases[] = {
      // (0, 0)-(320, 240) pixels on a 640 x 480 picture.
      {0xED000000, 0x005003C0, 2.0f, 2.0f, {0, 544, 640, 480}},
      // (40, 20)-(200, 100) pixels.
      {0xED0A0050, 0x00320190, 2.0f, 2.0f, {80, 824, 320, 160}},
      // Truncated toward zero: x 3 * 1.5 / 4 = 1.125, lower edge 33 * 3 / 4 =
      // 24.75, width 30 * 1.5 / 4 = 11.25, height 30 * 3 / 4 = 22.5.
      {0xED003003, 0x00021021, 1.5f, 3.0f, {1, 1000, 11, 22}},
      // An inverted box clips everything.
      {0xED320190, 0x000A0050, 2.0f, 2.0f, {400, 984, 0, 0}},
  };
  for (const ScissorCase &c : cases) {
    SCOPED_TRACE(Hex(c.w0) + " " + Hex(c.w1));
    UseScale(c.scaleX, c.scaleY);
    // Switched off for each case so that the command itself has to enable the test.
    backend::SetCapability(kCapScissorTest, false);
    Run({{c.w0, c.w1}});
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], c.box[0]);
    EXPECT_EQ(box[1], c.box[1]);
    EXPECT_EQ(box[2], c.box[2]);
    EXPECT_EQ(box[3], c.box[3]);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // OpenGL rejects a negative scissor size with an error, so the inverted box must reach it as
    // zero by zero.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// The record stays in quarter pixels, unscaled: ulx 10 is 2.5 pixels, which lands on target column
// 5 at scale 2. The 0x03 above the lower-right x field must not leak into lrx.
TEST_F(RdpCommands, ScissorKeepsTheBox) {
  Run({{0xED00A014, 0x030C8064}});
  const ScissorBox &box = rs.rdp.scissor;
  EXPECT_EQ(box.ulx, 10u);
  EXPECT_EQ(box.uly, 20u);
  EXPECT_EQ(box.lrx, 200u);
  EXPECT_EQ(box.lry, 100u);
  EXPECT_EQ(box.width, 190u);
  EXPECT_EQ(box.height, 80u);
  // Re-applied later, after a render-target switch.
  backend::SetScissor(0, 0, 1, 1);
  // Works from the stored record alone, since no command runs between the overwritten box and this
  // call.
  screen::ApplyScissor();
  GLint applied[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, applied);
  EXPECT_EQ(applied[0], 5);
  EXPECT_EQ(applied[1], 1024 - 50);
  EXPECT_EQ(applied[2], 95);
  EXPECT_EQ(applied[3], 40);
}

// Bit 0x20 is merged into the register and the bits already there survive: 0x05 | 0x20 = 0x25.
TEST_F(RdpCommands, FullSyncSetsTheDisplayProcessorBitWithoutCallingTheHost) {
  uint32_t mi = 0x05;
  rs.host.MI_INTR_REG = &mi;
  rdp::FullSyncCommand();
  EXPECT_EQ(mi, 0x25u);
  EXPECT_TRUE(InterruptLog().empty());
  // Besides setting up the null case, this drops the pointer to a local variable before the test
  // returns.
  rs.host.MI_INTR_REG = nullptr;
  rdp::FullSyncCommand();  // a host without the register: nothing to set
}

// The shared range is the same in all nine tables (above the geometry
// commands some families put at 0xD3-0xE3).
TEST_F(RdpCommands, EveryFamilyRunsTheSharedCommands) {
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    SCOPED_TRACE("family " + std::to_string(family));
    // The value differs per family, so results left by the previous family can't pass for this
    // one's.
    const uint32_t color = 0x01020300 + static_cast<uint32_t>(family);
    Run(family, {{0xEF200000, 0x00000010},
                 {0xF7000000, color},
                 {0xF8000000, color},
                 {0xF9000000, color},
                 {0xFA000000, color},
                 {0xFB000000, color},
                 {0xEE000000, color << 8},
                 {0xFE000000, color},
                 {0xFD000000, color},
                 {0xE6000000, 0},
                 {0xE7000000, 0},
                 {0xE8000000, 0},
                 {0xEA000000, 0},
                 {0xEB000000, 0},
                 {0xEC000000, 0},
                 {0xF1000000, 0},
                 {0xC0000000, 0},
                 {0xC8000000, 0}});
    EXPECT_EQ(rs.rdp.CycleType, 2);
    EXPECT_EQ(rs.rdp.OtherModeL, 0x10u);
    for (const RdpColor *c : {&rs.rdp.FillColor, &rs.rdp.FogColor, &rs.rdp.BlendColor,
                              &rs.rdp.PrimColor, &rs.rdp.EnvColor}) {
      EXPECT_EQ(c->raw, color);
    }
    // The command carried color << 8, so its upper half-word is bits 8 to 23 of color: 0x0203 for
    // each family here.
    EXPECT_FLOAT_EQ(rs.rdp.primDepth.floatDepth, static_cast<float>((color >> 8) & 0x7FFF) / 32768);
    // The top byte of color selects segment 1, so this expects that segment's base to be zero.
    EXPECT_EQ(rs.rdp.DepthImageAddress, color & 0x7FFFFF);
    EXPECT_EQ(rs.rdp.textureImage.address, color & 0x7FFFFF);
    // Eighteen commands plus the enddl that Run appends.
    EXPECT_EQ(rs.engine.task.CommandsRun, 19u);
    // These four are compared by handler and left out of the list above; a texture rectangle, for
    // one, would also consume the two commands after it.
    EXPECT_EQ(dlist::FamilyTableFor(family)->handlers[0xE4], rdp::TextureRectangleCommand);
    EXPECT_EQ(dlist::FamilyTableFor(family)->handlers[0xE5], rdp::TextureRectangleFlipCommand);
    EXPECT_EQ(dlist::FamilyTableFor(family)->handlers[0xE9], rdp::FullSyncCommand);
    EXPECT_EQ(dlist::FamilyTableFor(family)->handlers[0xED], rdp::SetScissorCommand);
  }
}

}  // namespace
}  // namespace kova::test
