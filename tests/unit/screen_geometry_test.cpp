#include "screen/screen_geometry.h"

#include <fenv.h>
#include <gtest/gtest.h>

#include <cmath>

#include "backend/backend.h"
#include "core/render_state.h"
#include "engine_fixture.h"
#include "gl_fixture.h"
#include "output_fixture.h"
#include "plugin_reset.h"

namespace kova::test {
namespace {

using VideoGeometry = EngineTest;

TEST_F(VideoGeometry, ComputesHeightAndScaleFactorsFromTheVideoRegisters) {
  struct Case {
    const char *name;
    float screenWidth;
    uint8_t country;
    float height, scaleX, scaleY;
  };
  // 320 x 240 picture registers; V start 37/511 for the first two cases.
  const Case cases[] = {
      {"320 wide", 320.0f, 'E', 237.0f, 3.2f, 4.32f},
      // A 64-wide image: k = 0.2; 1024/64 * 0.2 = 3.2, 1024/47.4 * 0.2 = 4.3206...
      {"64 wide", 64.0f, 'E', 47.4f, 3.2f, 4.32f},
      // 'U': (37 + 511) * 0.86 = 471.28 lines instead of 474.
      {"country U", 320.0f, 'U', 235.64f, 3.2f, 4.345f},
  };
  for (const Case &c : cases) {
    SetVideo320x240(host);
    host.VI_V_START_REG = 37 << 16 | 511;
    PokeByte(host.header, 0x3E, c.country);
    rs.screen.ScreenWidth = c.screenWidth;
    screen::UpdateGeometryFromVideo();
    EXPECT_NEAR(rs.screen.ScreenHeight, c.height, 1e-3f) << c.name;
    EXPECT_FLOAT_EQ(rs.screen.ScaleX, c.scaleX) << c.name;
    EXPECT_FLOAT_EQ(rs.screen.ScaleY, c.scaleY) << c.name;
    EXPECT_FLOAT_EQ(rs.screen.ScreenAspect, rs.screen.ScreenHeight / c.screenWidth) << c.name;
  }
}

TEST_F(VideoGeometry, ZeroRegistersGiveZeroFactorsWithoutTraps) {
  // Every register still 0, as before the game has set up the video
  // interface. Traps on so that a division by zero would kill the test.
  feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
  screen::UpdateGeometryFromVideo();
  const ScreenGeometry afterUpdate = rs.screen;
  screen::ResetScreenGeometry();
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(afterUpdate.ScreenHeight, 0.0f);
  EXPECT_FLOAT_EQ(afterUpdate.ScaleX, 3.2f);
  EXPECT_EQ(afterUpdate.ScaleY, 0.0f);  // the scale product is 0: caught at task start
  EXPECT_EQ(afterUpdate.ScreenAspect, 0.0f);
  // The reset still sets the bounds and drawable size.
  EXPECT_EQ(rs.screen.DisplayRight, 1024);
  EXPECT_EQ(rs.screen.DrawableHeight, 1024);
  EXPECT_EQ(rs.screen.ScaleY, 0.0f);
}

TEST_F(VideoGeometry, NegativeFieldDifferenceWrapsToAnUnsignedValue) {
  SetVideo320x240(host);
  host.VI_H_START_REG = 748 << 16 | 108;  // start and end swapped
  screen::UpdateGeometryFromVideo();
  // The extent is 2^32 - 640, not -640: a huge width, so a tiny positive
  // height instead of a negative one.
  EXPECT_GT(rs.screen.ScreenHeight, 0.0f);
  EXPECT_LT(rs.screen.ScreenHeight, 1e-3f);
  EXPECT_TRUE(std::isfinite(rs.screen.ScaleY));
}

using ScreenViewport = GlTest;

TEST_F(ScreenViewport, MapsTheViewportOntoTheTarget) {
  ResetPlugin();
  rs.screen.Viewport = {{160, 120, 511, 0}, {160, 120, 511, 0}};
  rs.screen.ScaleX = 3.2f;
  rs.screen.ScaleY = 4.266f;
  screen::ApplyViewport();
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 1);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 1023);

  // Degenerate factors leave the viewport alone.
  backend::SetViewport(7, 8, 9, 10);
  rs.screen.ScaleX = 0.00009f;
  screen::ApplyViewport();
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 7);
  EXPECT_EQ(viewport[3], 10);
}

TEST_F(ScreenViewport, ResetViewportCoversTheWholeScreen) {
  ResetPlugin();
  rs.screen.Viewport.scale[3] = 5.0f;
  rs.screen.ScreenWidth = 320.0f;
  rs.screen.ScreenHeight = 240.0f;
  rs.screen.ScaleX = 3.2f;
  rs.screen.ScaleY = 4.266f;
  screen::ResetViewport();
  const ViewportRecord &v = rs.screen.Viewport;
  EXPECT_EQ(v.scale[0], 160.0f);
  EXPECT_EQ(v.translate[0], 160.0f);
  EXPECT_EQ(v.scale[1], 120.0f);
  EXPECT_EQ(v.scale[2], 120.0f);
  EXPECT_EQ(v.translate[1], 120.0f);
  EXPECT_EQ(v.translate[2], 120.0f);
  EXPECT_EQ(v.scale[3], 5.0f);  // w untouched
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 1023);
}

TEST(Letterbox, BarsOnTheLongSideOnly) {
  struct Case {
    int32_t width, height, x0, y0;
  };
  for (const Case &c : {Case{800, 600, 0, 0}, Case{1000, 600, 100, 0}, Case{800, 700, 0, 50},
                        Case{320, 240, 0, 0}, Case{0, 0, 0, 0}}) {
    const screen::Letterbox box = screen::LetterboxFor(c.width, c.height);
    EXPECT_EQ(box.x0, c.x0) << c.width << " x " << c.height;
    EXPECT_EQ(box.y0, c.y0) << c.width << " x " << c.height;
  }
}

TEST(TruncateToInt, SaturatesAndMapsNanToZero) {
  EXPECT_EQ(screen::TruncateToInt(3.99f), 3);
  EXPECT_EQ(screen::TruncateToInt(-3.99f), -3);
  EXPECT_EQ(screen::TruncateToInt(INFINITY), INT32_MAX);
  EXPECT_EQ(screen::TruncateToInt(-INFINITY), INT32_MIN);
  EXPECT_EQ(screen::TruncateToInt(NAN), 0);
}

}  // namespace
}  // namespace kova::test
