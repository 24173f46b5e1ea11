#include "framebuffer/presentation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "dl_encoder.h"
#include "output_fixture.h"
#include "pixel/batch.h"
#include "rdp/rectangles.h"
#include "rdp/state_commands.h"
#include "screen/screen_geometry.h"
#include "settings_file_support.h"
#include "temp_folder.h"

namespace kova::test {
namespace {

constexpr uint32_t kFrame = 0x200000;
constexpr uint32_t kList = 0x1000;

// A finished 320 x 240 frame in slot 0 whose target holds a colour.
class Presentation : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    SetVideo320x240(host);
    WriteCartridgeFamily(0);
    DisplayListEncoder(host.rdram, 0, kList).setcimg(0, 2, 320, kFrame).enddl();
    RunTask();
    ClearTarget(0, 0.2f, 0.6f, 1.0f);
  }

  void RunTask() {
    host.SetDisplayList(kList);
    ProcessDList();
  }

  struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *At(int x, int y) const { return &rgb[(y * width + x) * 3]; }
  };

  static Frame Read() {
    Frame frame;
    ReadScreen2(nullptr, &frame.width, &frame.height, 0);
    frame.rgb.assign(static_cast<size_t>(frame.width) * frame.height * 3, 0x55);
    if (!frame.rgb.empty()) ReadScreen2(frame.rgb.data(), &frame.width, &frame.height, 0);
    return frame;
  }

  // The game drawing into the current image: a fill rectangle over the
  // whole 320 x 240 screen.
  static void FillScreen(float r, float g, float b) {
    rs.rdp.FillColor.components[0] = r;
    rs.rdp.FillColor.components[1] = g;
    rs.rdp.FillColor.components[2] = b;
    rs.rdp.FillColor.components[3] = 1.0f;
    rs.rdp.CycleType = 3;
    rs.engine.w0 = 0xED000000u;  // G_SETSCISSOR over the whole screen
    rs.engine.w1 = (320u << 2) << 12 | (240u << 2);
    rdp::SetScissorCommand();
    rs.engine.w0 = 0xF6000000u | (320u << 2) << 12 | (240u << 2);
    rs.engine.w1 = 0;
    rdp::FillRectangleCommand();
  }

  static void ExpectColor(const Frame &frame, int x, int y, int r, int g, int b) {
    const uint8_t *p = frame.At(x, y);
    EXPECT_NEAR(p[0], r, 1) << "at " << x << ", " << y;
    EXPECT_NEAR(p[1], g, 1) << "at " << x << ", " << y;
    EXPECT_NEAR(p[2], b, 1) << "at " << x << ", " << y;
  }
};

TEST_F(Presentation, NothingIsReadBeforeAFrameIsPresented) {
  const Frame frame = Read();
  EXPECT_EQ(frame.width, 0);
  EXPECT_EQ(frame.height, 0);
}

TEST_F(Presentation, FrameFillsTheLetterboxAndTheBarsAreBlack) {
  struct Case {
    int32_t width, height, x0, y0;
  };
  for (const Case &c : {Case{800, 600, 0, 0}, Case{1000, 600, 100, 0}, Case{800, 700, 0, 50}}) {
    rs.screen.OutputWidth = c.width;
    rs.screen.OutputHeight = c.height;
    framebuffer::PresentSlot(0);
    const Frame frame = Read();
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    const int cx = c.width / 2;
    const int cy = c.height / 2;
    ExpectColor(frame, cx, cy, 51, 153, 255);
    ExpectColor(frame, c.x0 + 2, c.y0 + 2, 51, 153, 255);
    ExpectColor(frame, c.width - c.x0 - 3, c.height - c.y0 - 3, 51, 153, 255);
    if (c.x0 > 0) {
      ExpectColor(frame, c.x0 - 2, cy, 0, 0, 0);
      ExpectColor(frame, c.width - c.x0 + 1, cy, 0, 0, 0);
    }
    if (c.y0 > 0) {
      ExpectColor(frame, cx, c.y0 - 2, 0, 0, 0);
      ExpectColor(frame, cx, c.height - c.y0 + 1, 0, 0, 0);
    }
  }
}

TEST_F(Presentation, WindowedFrameFillsTheClientAreaAboveTheStatusBar) {
  // A window sized for mode 3 (640 x 480) with a 20-row status bar: its
  // output size counts the status bar, the picture must not.
  rs.host.hStatusBar = &host.statusBar;
  struct Case {
    bool fullScreen;
    int32_t frameHeight;  // what ReadScreen2 gives
    // Green at the centre of window rows 0, 19 and 20 (OpenGL rows, from the
    // bottom): 255 the status bar left alone, 0 a bar, 153 the picture.
    int green[3];
  };
  for (const Case &c : {Case{false, 480, {255, 255, 153}}, Case{true, 500, {0, 153, 153}}}) {
    rs.host.FullScreenActive = c.fullScreen ? 1 : 0;
    rs.screen.OutputWidth = 640;
    rs.screen.OutputHeight = 500;
    framebuffer::PresentSlot(0);  // sizes the window's buffers
    // The host's status bar: green rows the presentation must not touch.
    framebuffer::BindWindow();
    backend::SetClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    framebuffer::PresentSlot(0);

    const Frame frame = Read();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, c.frameHeight);
    if (c.fullScreen) {
      // 640 x 500 holds a 4:3 picture between bars of 10 rows.
      ExpectColor(frame, 320, 5, 0, 0, 0);
      ExpectColor(frame, 320, 15, 51, 153, 255);
    } else {
      // No bars: the picture is exactly 4:3, every edge of it in view.
      for (const auto &[x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 479},
                                 std::pair{639, 479}, std::pair{320, 240}}) {
        ExpectColor(frame, x, y, 51, 153, 255);
      }
    }
    framebuffer::BindWindow();
    uint8_t row[640 * 4];
    const int rows[3] = {0, 19, 20};
    for (int i = 0; i < 3; ++i) {
      backend::ReadPixels(0, rows[i], 640, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
      EXPECT_NEAR(row[320 * 4 + 1], c.green[i], 1)
          << "window row " << rows[i] << (c.fullScreen ? " in full screen" : " in a window");
    }
    framebuffer::BindRenderTarget(0);
  }
  rs.host.FullScreenActive = 0;
  rs.host.hStatusBar = nullptr;
}

TEST_F(Presentation, RequestedScreenshotIsWrittenAtTheNextPresentation) {
  TempFolder executable;
  std::filesystem::create_directory(executable.path / "Screenshots");
  std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "%s",
                executable.Text().c_str());
  PokeBytes(host.header, 0x20, {'D', 'E', 'M', 'O'});
  CaptureScreen((executable.path / "asked").c_str());
  rs.screen.OutputWidth = 1000;
  rs.screen.OutputHeight = 600;
  framebuffer::PresentSlot(0);
  EXPECT_EQ(FileNames(executable.path / "Screenshots"), std::vector<std::string>{"DEMO_0000.jpg"});
  EXPECT_EQ(rt.capture.ScreenshotRequested, 0u);
  framebuffer::PresentSlot(0);  // no new request: no new file
  EXPECT_EQ(FileNames(executable.path / "Screenshots").size(), 1u);
}

TEST_F(Presentation, TopRowOfTheTargetIsTheTopRowOfTheFrame) {
  // Console row 0 is the target's top row (highest OpenGL row).
  framebuffer::BindRenderTarget(0);
  backend::SetCapability(kCapScissorTest, true);
  backend::SetScissor(0, 512, 1024, 512);
  backend::SetClearColor(1, 0, 0, 1);
  backend::Clear(GL_COLOR_BUFFER_BIT);
  backend::SetCapability(kCapScissorTest, false);
  backend::SetClearColor(0, 0, 0, 0);
  rs.screen.OutputWidth = 400;
  rs.screen.OutputHeight = 300;
  framebuffer::PresentSlot(0);
  const Frame frame = Read();
  ExpectColor(frame, 200, 10, 255, 0, 0);
  ExpectColor(frame, 200, 290, 51, 153, 255);
}

TEST_F(Presentation, TaskStartPresentsTheImageTheVideoOriginPointsAt) {
  // Five lines of slack: 320 pixels * 5 = 1600.
  host.VI_ORIGIN_REG = kFrame + 1599;
  RunTask();
  Frame frame = Read();
  ASSERT_EQ(frame.width, 320);  // the window mode's size
  ASSERT_EQ(frame.height, 240);
  ExpectColor(frame, 160, 120, 51, 153, 255);

  // Same origin again: nothing new is presented.
  ClearTarget(0, 1.0f, 1.0f, 0.0f);
  RunTask();
  ExpectColor(Read(), 160, 120, 51, 153, 255);

  // Origin moved, but outside the slack or to a video width of another size.
  host.VI_ORIGIN_REG = kFrame + 1600;
  RunTask();
  ExpectColor(Read(), 160, 120, 51, 153, 255);
  host.VI_ORIGIN_REG = kFrame;
  host.VI_WIDTH_REG = 640;
  RunTask();
  ExpectColor(Read(), 160, 120, 51, 153, 255);

  host.VI_WIDTH_REG = 320;
  host.VI_ORIGIN_REG = kFrame - 1599;
  RunTask();
  ExpectColor(Read(), 160, 120, 255, 255, 0);
}

TEST_F(Presentation, ReadFrameIsThePresentedOneWhateverTheWindowHoldsAfterTheSwap) {
  rs.screen.OutputWidth = 800;
  rs.screen.OutputHeight = 600;
  framebuffer::PresentSlot(0);
  // After a swap the window's buffers may hold anything (on a composited or
  // remote display the front buffer reads back as black), and the game goes
  // on drawing into its images.
  framebuffer::BindWindow();
  backend::SetCapability(kCapScissorTest, false);
  backend::SetClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  backend::Clear(GL_COLOR_BUFFER_BIT);
  backend::SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  framebuffer::BindRenderTarget(0);
  FillScreen(1.0f, 1.0f, 0.0f);
  const Frame frame = Read();
  ASSERT_EQ(frame.width, 800);
  ASSERT_EQ(frame.height, 600);
  ExpectColor(frame, 400, 300, 51, 153, 255);
  ExpectColor(frame, 0, 0, 51, 153, 255);
  ExpectColor(frame, 799, 599, 51, 153, 255);

  // The next presentation replaces it, at its own size.
  rs.screen.OutputWidth = 1000;
  rs.screen.OutputHeight = 600;
  framebuffer::PresentSlot(0);
  const Frame next = Read();
  ASSERT_EQ(next.width, 1000);
  ExpectColor(next, 500, 300, 255, 255, 0);
  ExpectColor(next, 50, 300, 0, 0, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A double-buffered game draws the next frame into its other image while the
// video interface shows this one: the kept picture is drawn from the shown
// target only when read, or before the game draws into that target again,
// whichever way it draws.
TEST_F(Presentation, TheShownPictureOutlivesDrawingIntoItsTargetAfterAnotherImage) {
  enum class Drawing { FillMode, OneCycleRectangle, Triangles };
  for (Drawing drawing : {Drawing::FillMode, Drawing::OneCycleRectangle, Drawing::Triangles}) {
    SCOPED_TRACE(static_cast<int>(drawing));
    ClearTarget(0, 0.2f, 0.6f, 1.0f);
    rs.screen.OutputWidth = 800;
    rs.screen.OutputHeight = 600;
    SelectColorImage(2, 320, kFrame + 0x40000);  // the other image, slot 1
    ASSERT_EQ(rs.framebuffer.CurrentSlot, 1);
    framebuffer::PresentSlot(0);
    SelectColorImage(2, 320, kFrame);  // back to the shown image, which is drawn over
    ASSERT_EQ(rs.framebuffer.CurrentSlot, 0);
    switch (drawing) {
      case Drawing::FillMode: FillScreen(1.0f, 1.0f, 0.0f); break;
      case Drawing::OneCycleRectangle:
        rs.rdp.PrimColor.components[0] = rs.rdp.PrimColor.components[1] = 1.0f;
        rs.rdp.PrimColor.components[2] = 0.0f;
        rs.rdp.PrimColor.components[3] = 1.0f;
        rs.rdp.OtherModeL = 0;
        FillScreen(0.0f, 0.0f, 0.0f);
        rs.rdp.CycleType = 0;
        rdp::FillRectangleCommand();
        break;
      case Drawing::Triangles:
        for (uint32_t i = 0; i < 3; ++i) {
          SpVertex &v = rs.vertices.VertexBuffer[i];
          v.x = i == 1 ? 3.0f : -1.0f;
          v.y = i == 2 ? 3.0f : -1.0f;
          v.z = 0.0f;
          v.w = 1.0f;
          v.r = v.g = v.a = 1.0f;
          v.b = 0.0f;
        }
        backend::SetMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        backend::SetMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        backend::SetViewport(0, 0, 1024, 1024);
        backend::SetCapability(kCapDepthTest, false);
        backend::SetCapability(kCapScissorTest, false);
        rs.batch.count = 0;
        pixel::AppendTriangle(0, 1, 2);
        pixel::DrawBatch({1, UseShade, UseShadeAlpha, 0, 0});
        break;
    }
    ASSERT_EQ(TargetPixel(0, 512, 512)[2], 0) << "the game's drawing reached the target";
    const Frame frame = Read();
    ASSERT_EQ(frame.width, 800);
    ExpectColor(frame, 400, 300, 51, 153, 255);
    // Read twice, drawn once: the same picture.
    ExpectColor(Read(), 10, 10, 51, 153, 255);
  }
}

// A clear the game leaves for later is still a change of the shown target:
// the shown picture is taken before it, and the clear is made when the
// target is read.
TEST_F(Presentation, AClearOfTheShownTargetLeftForLaterKeepsTheShownPicture) {
  rs.screen.OutputWidth = 640;
  rs.screen.OutputHeight = 480;
  framebuffer::PresentSlot(0);
  FillScreen(1.0f, 0.0f, 0.0f);  // a clear of slot 0, pending
  EXPECT_NE(rs.framebuffer.PendingClears[0].mask, 0u);
  ExpectColor(Read(), 320, 240, 51, 153, 255);
  EXPECT_EQ(TargetPixel(0, 512, 512)[0], 255);
  // Presented now, the clear shows.
  framebuffer::PresentSlot(0);
  ExpectColor(Read(), 320, 240, 255, 0, 0);
}

TEST_F(Presentation, NextCartridgeShowsAnImageAtTheAddressThePreviousOneDrewIntoLast) {
  // The previous cartridge's last image is at kFrame; it closes in a window,
  // which releases the context and every slot.
  host.VI_ORIGIN_REG = kFrame;
  RunTask();
  RomClosed();
  RomOpen();
  ASSERT_TRUE(screen::HasGlContext());
  EXPECT_EQ(Read().width, 0);  // the new context has shown nothing

  // The new game starts with the video origin at 0, draws into kFrame and
  // shows it.
  host.VI_ORIGIN_REG = 0;
  DisplayListEncoder(host.rdram, 0, kList)
      .setcimg(0, 2, 320, kFrame)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setcycletype(DisplayListEncoder::G_CYC_FILL)
      .setfillcolor(DisplayListEncoder::FillColor16(31, 0, 0, 1))
      .fillrect(0, 0, 319 * 4, 239 * 4)
      .enddl();
  RunTask();
  host.VI_ORIGIN_REG = kFrame;
  RunTask();
  const Frame frame = Read();
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 240);
  ExpectColor(frame, 160, 120, 255, 0, 0);
}

TEST_F(Presentation, PresentingLeavesTheDrawingStateAsItWas) {
  backend::SetMatrixMode(GL_PROJECTION);
  GLfloat projection[16], afterProjection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  rs.screen.OutputWidth = 640;
  rs.screen.OutputHeight = 480;
  framebuffer::PresentSlot(0);  // the window's buffers sized
  backend::ApplyFramebuffer();
  const RoundTripCounts before = rt.backend.counts;
  framebuffer::PresentSlot(0);
  glGetFloatv(GL_PROJECTION_MATRIX, afterProjection);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(projection[i], afterProjection[i]);
  // The window is bound to draw the picture; the target is drawn into
  // again from the next draw on, and is bound then.
  EXPECT_EQ(rt.backend.counts.framebufferBinds, before.framebufferBinds + 1);
  EXPECT_EQ(backend::SelectedFramebuffer(), backend::Objects().targets[0].framebuffer);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Presentation, TaskWithEveryVideoRegisterZeroResetsTheGeometry) {
  host = TestHost();
  InitiateGFX(host.Info());
  rs.framebuffer.ColorImageSlots[0].ScaleX = 0.0f;
  rs.framebuffer.ColorImageSlots[0].ScaleY = 0.0f;
  rs.screen.DisplayRight = 0;
  DisplayListEncoder(host.rdram, 0, kList).enddl();
  RunTask();
  EXPECT_EQ(rs.screen.DisplayRight, 1024);  // reset: the scale product was below 0.1
  EXPECT_EQ(rs.screen.ScaleY, 0.0f);
  EXPECT_EQ(host.MI_INTR_REG, 0x21u);
  EXPECT_EQ(Read().width, 0);  // nothing presented
}

}  // namespace
}  // namespace kova::test
