// Presentation of a finished frame: the render target the video interface
// points at is drawn into the window, letterboxed to 4:3.
#include <algorithm>
#include <cstring>
#include <vector>

#include "capture/capture.h"
#include "core/gl.h"
#include "core/gl_extensions.h"
#include "core/memory.h"
#include "framebuffer/render_targets.h"
#include "host/output.h"
#include "host/screen_geometry.h"

namespace kova {

namespace {

// The video origin may point up to five lines into the image (the picture
// starts below a few blank lines).
constexpr int64_t kOriginSlackLines = 5;

constexpr GLenum kFramebufferBinding = 0x8CA6;

}  // namespace

Letterbox LetterboxFor(int32_t width, int32_t height) {
  const int64_t w = width;
  const int64_t h = height;
  int64_t x0 = (w - 4 * h / 3) / 2;
  int64_t y0 = (h - 3 * w / 4) / 2;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
}

void PresentSlot(int32_t slot) {
  if (!host::HasGlContext() || slot < 0 || slot >= kColorImageSlots) return;
  const int32_t W = rs.screen.OutputWidth;
  const int32_t H = rs.screen.OutputHeight;
  const Letterbox box = LetterboxFor(W, H);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  platform::FitGlSurface(rs.output.Gl, {W, H});
  BindWindow();
  // The game's scissor would keep the clear off the bars.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glBlendFunc(GL_ONE, GL_ZERO);
  glEnable(GL_BLEND);
  glAlphaFunc(GL_ALWAYS, 0.021f);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, W, H, 0, -1.0, 32768.0);
  glDepthRange(0.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, W, H);
  glDrawBuffer(GL_BACK);
  glEnable(GL_TEXTURE_2D);

  BindTargetTexture(slot);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl::kClampToEdge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl::kClampToEdge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

  // The target's top row (console row 0) at the top of the window.
  const float left = static_cast<float>(box.x0);
  const float right = static_cast<float>(W - box.x0);
  const float top = static_cast<float>(box.y0);
  const float bottom = static_cast<float>(H - box.y0);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(left, top);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(left, bottom);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(right, top);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(right, bottom);
  glEnd();

  glBindTexture(GL_TEXTURE_2D, 0);
  rs.output.PresentedWidth = W;
  rs.output.PresentedHeight = H;
  // The host reads or draws over the back buffer, which still holds the frame.
  if (rs.host.RenderingCallback != nullptr) rs.host.RenderingCallback(1);
  platform::SwapGlBuffers(rs.output.Gl);
  capture::TakeRequestedScreenshot(W, H);

  BindRenderTarget(rs.framebuffer.CurrentSlot);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
}

void PresentFinishedFrame() {
  const uint32_t origin = mem::ReadRegister(rs.host.VI_ORIGIN_REG);
  if (origin == rs.screen.PreviousVideoOrigin) return;
  const int64_t videoWidth = mem::ReadRegister(rs.host.VI_WIDTH_REG);
  const int64_t slack = kOriginSlackLines * videoWidth;
  for (int32_t i = 0; i < kColorImageSlots - 1; ++i) {
    const ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[i];
    if (slot.address == 0) break;
    const int32_t offset = static_cast<int32_t>(origin - slot.address);
    if (offset > -slack && offset < slack && slot.width == videoWidth) {
      PresentSlot(i);
      break;
    }
  }
  rs.screen.PreviousVideoOrigin = mem::ReadRegister(rs.host.VI_ORIGIN_REG);
}

void ReadPresentedFrame(void *dest, int *width, int *height) {
  ReadFrameBuffer(dest, width, height, platform::PresentedGlBuffer(), RowOrder::TopFirst);
}

void ReadFrameBuffer(void *dest, int *width, int *height, uint32_t buffer, RowOrder order) {
  int32_t w = rs.output.PresentedWidth;
  int32_t h = rs.output.PresentedHeight;
  if (!host::HasGlContext() || w <= 0 || h <= 0) w = h = 0;
  // A window's frame draws the picture over its whole outer size, but only
  // the client area has pixels: what lies outside it was never kept and
  // cannot be read back. The part the window shows is the bottom-left one.
  const platform::Size drawable = platform::GlDrawableSize(rs.output.Gl);
  w = std::min(w, drawable.width);
  h = std::min(h, drawable.height);
  if (w <= 0 || h <= 0) w = h = 0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (dest == nullptr || w == 0) return;

  GLint framebuffer = 0;
  GLint readBuffer = 0;
  GLint packAlignment = 0;
  glGetIntegerv(kFramebufferBinding, &framebuffer);
  gl::BindFramebuffer(gl::kFramebuffer, 0);
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const size_t rowBytes = static_cast<size_t>(w) * 3;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(h));
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  uint8_t *out = static_cast<uint8_t *>(dest);
  for (int32_t row = 0; row < h; ++row) {
    const int32_t source = order == RowOrder::TopFirst ? h - 1 - row : row;
    std::memcpy(out + rowBytes * static_cast<size_t>(row),
                bottomUp.data() + rowBytes * static_cast<size_t>(source), rowBytes);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glReadBuffer(static_cast<GLenum>(readBuffer));
  gl::BindFramebuffer(gl::kFramebuffer, static_cast<GLuint>(framebuffer));
}

}  // namespace kova
