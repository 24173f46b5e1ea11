// The render resolution: the size of the targets for each "RenderResolution",
// read at every task, and what follows it (scale factors, viewport, the
// write-back at console resolution).
#include <gtest/gtest.h>

#include <string>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dl_encoder.h"
#include "framebuffer/render_targets.h"
#include "kova/plugin.h"
#include "output_fixture.h"
#include "screen/screen_geometry.h"
#include "settings/settings_file.h"

namespace kova::test {
namespace {

constexpr uint32_t kList = 0x1000;
constexpr uint32_t kImage = 0x100000;
constexpr uint32_t kOther = 0x200000;

class RenderResolution : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    SetVideo320x240(host);
    WriteCartridgeFamily(0);
  }

  void Choose(int32_t resolution) {
    settings::WriteSetting(settings::kConfigurationSection, "RenderResolution",
                           std::to_string(resolution));
  }

  // One task that selects the image at address.
  void RunTaskDrawingInto(uint32_t address) {
    DisplayListEncoder(host.rdram, 0, kList).setcimg(0, 2, 320, address).enddl();
    host.SetDisplayList(kList);
    ProcessDList();
  }

  // The size of a slot's colour texture as OpenGL has it.
  static std::pair<GLint, GLint> TextureSize(int32_t slot) {
    backend::BindTexture(backend::Objects().targets[slot].color);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    backend::BindTexture(0);
    return {width, height};
  }
};

// The window here is 320 x 240 (window mode 0); these video registers show
// a 320 x 240 picture.
TEST_F(RenderResolution, EachValueGivesItsTargetSize) {
  const struct {
    int32_t resolution;
    screen::TargetSize size;
  } cases[] = {
      {0, {1024, 1024}}, {1, {320, 240}}, {2, {320, 240}},
      {3, {640, 480}},   {4, {960, 720}}, {5, {1280, 960}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(screen::WantedTargetSize(c.resolution), c.size) << c.resolution;
  }
  // The window's picture is its letterboxed 4:3 area.
  rs.screen.OutputWidth = 300;
  rs.screen.OutputHeight = 180;
  platform::FitGlSurface(rs.output.Gl, {300, 180});
  EXPECT_EQ(screen::WantedTargetSize(1), (screen::TargetSize{240, 180}));
  // Video registers that give 237 lines: the console's own size is 320 x 237.
  host.VI_V_START_REG = 37 << 16 | 511;
  EXPECT_EQ(screen::WantedTargetSize(3), (screen::TargetSize{640, 474}));
  // Registers not set yet: a 4:3 picture of the video width.
  host.VI_V_START_REG = 0;
  EXPECT_EQ(screen::WantedTargetSize(2), (screen::TargetSize{320, 240}));
}

// A change takes effect at the next task: the targets take the new size,
// and the image's scale factors and viewport follow it.
TEST_F(RenderResolution, AChangeResizesTheTargetsAtTheNextTask) {
  RunTaskDrawingInto(kImage);
  EXPECT_EQ(TextureSize(0), (std::pair<GLint, GLint>{1024, 1024}));
  EXPECT_FLOAT_EQ(rs.framebuffer.ColorImageSlots[0].ScaleX, 3.2f);
  Choose(3);
  RunTaskDrawingInto(kImage);
  EXPECT_EQ(rs.screen.TargetWidth, 640);
  EXPECT_EQ(rs.screen.TargetHeight, 480);
  EXPECT_EQ(TextureSize(0), (std::pair<GLint, GLint>{640, 480}));
  EXPECT_EQ(TextureSize(kScratchSlot), (std::pair<GLint, GLint>{1024, 1024}));
  EXPECT_FLOAT_EQ(rs.framebuffer.ColorImageSlots[0].ScaleX, 2.0f);
  EXPECT_FLOAT_EQ(rs.framebuffer.ColorImageSlots[0].ScaleY, 2.0f);
  EXPECT_FLOAT_EQ(rs.screen.ScaleX, 2.0f);
  // The whole screen's viewport is the whole target.
  rs.screen.Viewport = {{160, 120, 0, 0}, {160, 120, 0, 0}};
  screen::ApplyViewport();
  EXPECT_EQ(backend::CurrentViewport(), (Box4{0, 0, 640, 480}));
  Choose(0);
  RunTaskDrawingInto(kImage);
  EXPECT_EQ(TextureSize(0), (std::pair<GLint, GLint>{1024, 1024}));
  EXPECT_FLOAT_EQ(rs.screen.ScaleX, 3.2f);
}

// What the game reads back stays at its own resolution, whatever the size
// the image was drawn at.
TEST_F(RenderResolution, TheWriteBackStaysAtConsoleResolution) {
  rs.settings.FrameBuffer = 1;
  for (int32_t resolution : {1, 2, 5}) {
    SCOPED_TRACE(resolution);
    Choose(resolution);
    WriteCartridgeOption("FrameBuffer", "-1");
    RunTaskDrawingInto(kImage);
    ClearTarget(rs.framebuffer.CurrentSlot, 1.0f, 0.0f, 0.0f);
    RunTaskDrawingInto(kOther);
    for (uint32_t line : {4u, 5u, 120u, 234u, 235u}) {
      const bool written = line >= 5 && line <= 234;
      for (uint32_t x : {0u, 319u}) {
        EXPECT_EQ(PeekHalf(host.rdram, kImage + (line * 320 + x) * 2), written ? 0xF801 : 0)
            << "line " << line << " x " << x;
      }
    }
    for (uint32_t a = kImage; a < kImage + 320 * 240 * 2; a += 4) PokeWord(host.rdram, a, 0);
  }
}

}  // namespace
}  // namespace kova::test
