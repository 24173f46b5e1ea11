// The plugin's own output: a host with a window, a cartridge opened through
// RomOpen (so the real context and render targets exist) and closed again
// after the test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "backend/backend.h"
#include "backend/gl_extensions.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "framebuffer/clears.h"
#include "framebuffer/color_image.h"
#include "framebuffer/render_targets.h"
#include "framebuffer/scratch.h"
#include "kova/plugin.h"
#include "plugin_reset.h"
#include "screen/screen_geometry.h"
#include "settings_file_support.h"
#include "test_host.h"

namespace kova::test {

// Video registers of a 320 x 240 picture: x scale 0.5, y scale 1.0, 640
// clocks across from 108, 480 half-lines down from 37.
inline void SetVideo320x240(TestHost &host) {
  host.VI_X_SCALE_REG = 0x200;
  host.VI_Y_SCALE_REG = 0x400;
  host.VI_H_START_REG = 108 << 16 | 748;
  host.VI_V_START_REG = 37 << 16 | 517;
  host.VI_WIDTH_REG = 320;
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlugin();
    InterruptLog().clear();
    UseFreshSettingsFile();  // no window mode left behind by another test
    rs.settings.WindowModeNo = 0;
    InitiateGFX(host.Info());
    RomOpen();
    ASSERT_TRUE(screen::HasGlContext()) << "no context after RomOpen";
  }
  void TearDown() override {
    if (rs.host.FullScreenActive) ChangeWindow();
    rs.host.FullScreenAtClose = 0;
    RomClosed();
  }

  // G_SETCIMG as the engine runs it.
  void SelectColorImage(uint8_t size, uint32_t width, uint32_t address) {
    rs.engine.w0 = 0xFF000000u | uint32_t{size} << 19 | ((width - 1) & 0xFFF);
    rs.engine.w1 = address;
    framebuffer::SetColorImage();
  }

  // Fills a slot's whole target with one colour, behind the plugin's back:
  // the picture last shown is not taken first. The copies and clears the
  // plugin still owes are made first, as they would have been made already
  // had it not put them off; its clear colour stays as it was.
  static void ClearTarget(int32_t slot, float r, float g, float b) {
    const ClearColor saved = backend::CurrentClearColor();
    if (rs.framebuffer.Owed.source == slot) framebuffer::PerformOwedResolve();
    framebuffer::ApplyPendingClears(slot);
    framebuffer::BindRenderTarget(slot);
    backend::SetCapability(kCapScissorTest, false);
    backend::SetClearColor(r, g, b, 1.0f);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetClearColor(saved.rgba[0], saved.rgba[1], saved.rgba[2], saved.rgba[3]);
    framebuffer::BindRenderTarget(rs.framebuffer.CurrentSlot);
  }

  // Drawing into slot 0 at two target pixels per console pixel, with the
  // viewport over the 320 x 240 screen, cleared to black, scissor off.
  static void DrawIntoSlotZero() {
    rs.screen.ScaleX = 2.0f;
    rs.screen.ScaleY = 2.0f;
    rs.screen.Viewport = {{160, 120, 0, 0}, {160, 120, 0, 0}};
    ClearTarget(0, 0, 0, 0);
    framebuffer::BindRenderTarget(0);
    backend::SetCapability(kCapScissorTest, false);
  }

  // The depth of one pixel of a slot's target, y from the bottom.
  static float TargetDepth(int32_t slot, int32_t x, int32_t y) {
    float depth = -1.0f;
    framebuffer::BeforeReading(slot);
    const GLuint drawing = backend::SelectedFramebuffer();
    backend::SelectFramebuffer(backend::Objects().targets[slot].framebuffer);
    backend::ApplyFramebuffer();
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    backend::SelectFramebuffer(drawing);
    return depth;
  }

  // One RGBA pixel of a slot's target, y from the bottom.
  static std::vector<uint8_t> TargetPixel(int32_t slot, int32_t x, int32_t y) {
    std::vector<uint8_t> pixel(4);
    framebuffer::ReadTargetPixels(slot, x, y, 1, 1, pixel.data());
    return pixel;
  }

  TestHost host;
};

}  // namespace kova::test
