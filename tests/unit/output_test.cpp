/*
 * Exercises the output side of the plugin: gamma ramps, window sizes, the GL context with its
 * render targets, full-screen switching, and the platform's folder functions. The gamma,
 * window-size and folder tests mostly check returned values, while the fixture-based ones start
 * with a ROM already open and then drive RomClosed, RomOpen and ChangeWindow. Those tests compare
 * three views of the same state: the shared rs structure, the object names held by the backend,
 * and what GL itself reports. Order matters in them, because the window state at close decides
 * whether the context survives.
 */
#include "host/output.h"

#include <gtest/gtest.h>

#include "backend/backend.h"
#include "backend/gl_extensions.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "framebuffer/render_targets.h"
#include "kova/plugin.h"
#include "output_fixture.h"
#include "platform/platform.h"
#include "plugin_reset.h"
#include "screen/screen_geometry.h"

namespace kova::test {
namespace {

TEST(Gamma, StepFollowsTheRampFormula) {
  struct Case {
    float gamma;
    int64_t step;
  };
  for (const Case &c : {Case{0.0f, 255}, Case{1.0f, 383}, Case{-1.0f, 128}, Case{0.5f, 319}}) {
    EXPECT_EQ(host::GammaStep(c.gamma), c.step) << "gamma " << c.gamma;
  }
}

TEST(Gamma, NeutralRampIsIdentityScaledAndBrightRampIsCapped) {
  platform::GammaRamp ramp;
  host::ComputeGammaRamp(0.0f, ramp);
  for (int i = 0; i < 256; ++i) {
    // The last neutral entry is 255 * 255 = 65025, still below 65535, so the cap plays no part in
    // this half.
    ASSERT_EQ(ramp[0][i], i * 255) << "entry " << i;
    ASSERT_EQ(ramp[1][i], ramp[0][i]);
    ASSERT_EQ(ramp[2][i], ramp[0][i]);
  }
  host::ComputeGammaRamp(1.0f, ramp);
  // 171 * 383 = 65493 is the last product that fits in 16 bits. Without the cap the next one,
  // 65876, would wrap round to 340 and turn the bright end dark.
  EXPECT_EQ(ramp[0][171], 171 * 383);
  EXPECT_EQ(ramp[0][172], 65535);  // 172 * 383 = 65876
  EXPECT_EQ(ramp[2][255], 65535);
}

TEST(Gamma, AcceptedRampRecordsTheValue) {
  ResetPlugin();
  host::SetGamma(-0.25f);
  EXPECT_FLOAT_EQ(rs.output.Gamma, -0.25f);
}

TEST(WindowMode, IndexOutsideTheTableUsesTheFirstMode) {
  struct Case {
    int32_t index;
    int32_t width, height;
  };
  // Indexes 8 and 9 sit on either side of the table's end. The -1 case needs a lower bound as
  // well, since the index is signed.
  for (const Case &c : {Case{0, 320, 240}, Case{3, 640, 480}, Case{8, 1600, 1200},
                        Case{9, 320, 240}, Case{-1, 320, 240}, Case{INT32_MAX, 320, 240}}) {
    const platform::Size size = host::WindowModeSize(c.index);
    EXPECT_EQ(size.width, c.width) << "index " << c.index;
    EXPECT_EQ(size.height, c.height) << "index " << c.index;
  }
}

TEST(WindowMode, OuterSizeHoldsTheModePlusFrameAndStatusBar) {
  // Border, caption and menu: 8 + 8 across, 50 down; a 20-pixel status bar.
  const platform::Rect window = {100, 50, 100 + 516, 50 + 450};
  const platform::Size client = {500, 400};
  // The frame is the window size less the client size: 516 - 500 = 16 across and 450 - 400 = 50
  // down. That gives 640 + 16 = 656 and 480 + 50 + 20 = 550; the window's position at 100, 50 must
  // cancel out.
  const platform::Size outer = host::OuterWindowSize({640, 480}, window, client, 20);
  EXPECT_EQ(outer.width, 656);
  EXPECT_EQ(outer.height, 550);
}

using OutputContext = OutputTest;

TEST_F(OutputContext, RomOpenSizesTheWindowAndCreatesTenCompleteTargets) {
  // No frame where there is no window system: outer size = client size.
  EXPECT_EQ(rs.screen.OutputWidth, 320);
  EXPECT_EQ(rs.screen.OutputHeight, 240);
  EXPECT_EQ(host.window.ClientWidth, 320);
  EXPECT_EQ(host.window.ClientHeight, 240);
  EXPECT_TRUE(rs.host.ContextReady);

  for (int32_t i = 0; i < kColorImageSlots; ++i) {
    const backend::TargetObjects &target = backend::Objects().targets[i];
    // Name 0 is GL's default framebuffer, so a slot holding 0 would draw to the window instead of
    // a texture.
    ASSERT_NE(target.framebuffer, 0u) << "slot " << i;
    // Comparing with each earlier slot is enough to prove that no two slots share a framebuffer.
    for (int32_t j = 0; j < i; ++j) {
      EXPECT_NE(target.framebuffer, backend::Objects().targets[j].framebuffer);
    }
    framebuffer::BindRenderTarget(i);
    EXPECT_EQ(gl::CheckFramebufferStatus(gl::kDrawFramebuffer), gl::kFramebufferComplete);
    GLint width = 0, height = 0;
    // The level queries read whichever texture is bound, so the colour texture is bound for the
    // size and the depth texture for the bit count.
    framebuffer::BindTargetTexture(i);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 1024);
    backend::BindTexture(target.depth);
    GLint depthBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &depthBits);
    // A driver may give more depth bits than were asked for, so this is a lower bound.
    EXPECT_GE(depthBits, 24);
    backend::BindTexture(0);
    EXPECT_EQ(rs.framebuffer.ColorImageSlots[i].address, 0u);
  }
  // The loop leaves the last slot bound; slot 0 is selected again.
  framebuffer::BindRenderTarget(0);
}

TEST_F(OutputContext, InitialStateIsSetAndSlotZeroIsBound) {
  // Slot 0 is what the first draw goes to; the driver binds it then.
  EXPECT_EQ(backend::SelectedFramebuffer(), backend::Objects().targets[0].framebuffer);
  // Selecting a target only records the choice. This call carries it to the driver, so the query
  // below sees it.
  backend::ApplyFramebuffer();
  GLint framebuffer = 0;
  glGetIntegerv(0x8CA6, &framebuffer);  // framebuffer binding
  EXPECT_EQ(static_cast<GLuint>(framebuffer), backend::Objects().targets[0].framebuffer);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 1024);
  GLint value = 0;
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
  EXPECT_EQ(value, GL_GEQUAL);
  GLfloat reference = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  // The reference may be rounded when GL stores it, hence a tolerance instead of an exact match.
  EXPECT_NEAR(reference, 0.021f, 1e-6f);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  glGetIntegerv(GL_MATRIX_MODE, &value);
  EXPECT_EQ(value, GL_PROJECTION);
  // Geometry reset by the initialisation.
  EXPECT_EQ(rs.screen.DrawableWidth, 1024);
  EXPECT_EQ(rs.screen.DisplayRight, 1024);
  EXPECT_EQ(rs.screen.DisplayBottom, 1024);
  // GL keeps an error flag until it is read, so this also catches errors raised by earlier calls.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OutputContext, WindowedCloseReleasesAndTheNextOpenMakesANewContext) {
  RomClosed();
  EXPECT_FALSE(screen::HasGlContext());
  EXPECT_FALSE(rs.host.ContextReady);
  for (const backend::TargetObjects &target : backend::Objects().targets) {
    EXPECT_EQ(target.framebuffer, 0u);
  }
  RomOpen();
  ASSERT_TRUE(screen::HasGlContext());
  EXPECT_TRUE(rs.host.ContextReady);
  // The new name is not compared with the old one, because a fresh context may hand out the same
  // numbers again.
  EXPECT_NE(backend::Objects().targets[9].framebuffer, 0u);
  framebuffer::BindRenderTarget(9);
  EXPECT_EQ(gl::CheckFramebufferStatus(gl::kDrawFramebuffer), gl::kFramebufferComplete);
}

TEST_F(OutputContext, FullScreenCloseKeepsContextTargetsAndSlots) {
  rs.settings.FullScreenNo = 2;  // 800 x 600 in the fixed list
  ChangeWindow();
  ASSERT_EQ(GetFullScreenStatus(), 1);
  EXPECT_EQ(rs.screen.OutputWidth, 800);
  EXPECT_EQ(rs.screen.OutputHeight, 600);
  // Copied before the close, so the handles can be compared after the reopen.
  const platform::GlContext before = rs.output.Gl;
  const uint32_t framebuffer = backend::Objects().targets[3].framebuffer;

  RomClosed();
  EXPECT_TRUE(rs.host.FullScreenAtClose);
  EXPECT_TRUE(rs.host.ContextReady);
  RomOpen();
  // Equal handles and an unchanged framebuffer name show that the reopen reused everything, unlike
  // the windowed close, which zeroes the names.
  EXPECT_EQ(rs.output.Gl.context, before.context);
  EXPECT_EQ(rs.output.Gl.surface, before.surface);
  EXPECT_EQ(backend::Objects().targets[3].framebuffer, framebuffer);
  EXPECT_TRUE(screen::HasGlContext());
}

TEST_F(OutputContext, ChangeWindowTwiceRestoresTheWindow) {
  rs.settings.FullScreenNo = 1;  // 640 x 480
  ChangeWindow();
  EXPECT_EQ(host.window.ClientWidth, 640);
  EXPECT_EQ(host.window.ClientHeight, 480);
  // The same call switches both ways, so the second one must bring back the client size, the
  // output size and the desktop mode.
  ChangeWindow();
  EXPECT_EQ(GetFullScreenStatus(), 0);
  EXPECT_EQ(host.window.ClientWidth, 320);
  EXPECT_EQ(host.window.ClientHeight, 240);
  EXPECT_EQ(rs.screen.OutputWidth, 320);
  EXPECT_EQ(rs.screen.OutputHeight, 240);
  platform::DisplayMode mode;
  ASSERT_TRUE(platform::CurrentDisplayMode(mode));
  EXPECT_EQ(mode.width, 1024u);  // the desktop's mode again
}

TEST_F(OutputContext, FullScreenIndexPastTheModeListUsesTheDesktopAt32Bits) {
  rs.settings.FullScreenNo = 1000;
  ChangeWindow();
  ASSERT_EQ(GetFullScreenStatus(), 1);
  platform::DisplayMode mode;
  ASSERT_TRUE(platform::CurrentDisplayMode(mode));
  EXPECT_EQ(mode.width, 1024u);
  EXPECT_EQ(mode.height, 768u);
  EXPECT_EQ(mode.bitsPerPixel, 32u);
  EXPECT_EQ(rs.screen.OutputWidth, 1024);
  EXPECT_EQ(rs.screen.OutputHeight, 768);
}

TEST(PlatformFolders, ExecutableAndLibraryFoldersEndWithASeparator) {
  const std::string executable = platform::ExecutableFolder();
  // Stops here on an empty string, since calling back() on one is undefined.
  ASSERT_FALSE(executable.empty());
  EXPECT_EQ(executable.back(), '/');
  EXPECT_TRUE(platform::IsFolder(executable.c_str()));
  // Linked into this test program, the library is the program itself.
  EXPECT_EQ(platform::LibraryFolder(), executable);
}

TEST(PlatformFolders, CreateFolderMakesOneAndRefusesAFile) {
  // mkdtemp writes the generated name over the X characters, so this must be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/kova-folder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  const std::string folder = base + "/Screenshots";
  EXPECT_FALSE(platform::IsFolder(folder.c_str()));
  EXPECT_TRUE(platform::CreateFolder(folder.c_str()));
  EXPECT_TRUE(platform::IsFolder(folder.c_str()));
  EXPECT_TRUE(platform::CreateFolder(folder.c_str()));  // already there
  const std::string file = base + "/file";
  FILE *f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The path exists but is a file, so existence alone must not count as success.
  EXPECT_FALSE(platform::CreateFolder(file.c_str()));
  EXPECT_FALSE(platform::CreateFolder((base + "/a/b").c_str()));  // parents are not made
  EXPECT_FALSE(platform::IsFolder(nullptr));
  EXPECT_FALSE(platform::CreateFolder(nullptr));
  // rmdir removes only empty folders, so the file and the inner folder go before the base.
  std::remove(file.c_str());
  rmdir(folder.c_str());
  rmdir(base.c_str());
}

}  // namespace
}  // namespace kova::test
