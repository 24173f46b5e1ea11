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

// Copies what the window shows of the picture just drawn into its back
// buffer into the kept picture. After a swap the back buffer's contents are
// undefined, and the front buffer of a composited window (or of one whose
// OpenGL output the system draws elsewhere, as Wine does) reads back as
// black: only a copy made before the swap holds the shown frame for
// ReadScreen2.
void KeepPresentedPicture(const PictureArea &area) {
  OutputState &out = rs.output;
  const int32_t w = area.width;
  const int32_t h = area.height;
  if (w <= 0 || h <= 0) {
    out.KeptWidth = out.KeptHeight = 0;
    return;
  }
  if (out.KeptPicture == 0) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    out.KeptPicture = texture;
    out.KeptWidth = out.KeptHeight = 0;
  }
  GLint readBuffer = 0;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glReadBuffer(GL_BACK);
  glBindTexture(GL_TEXTURE_2D, out.KeptPicture);
  if (w == out.KeptWidth && h == out.KeptHeight) {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, area.x, area.y, w, h);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, area.x, area.y, w, h, 0);
    out.KeptWidth = w;
    out.KeptHeight = h;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glReadBuffer(static_cast<GLenum>(readBuffer));
}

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

PictureArea PresentationArea() {
  const int32_t W = rs.screen.OutputWidth;
  const int32_t H = rs.screen.OutputHeight;
  const platform::Size drawable = platform::GlDrawableSize(rs.output.Gl);
  // In a window the output size is the window's outer size, borders, menu
  // and status bar included: larger than what the client area can show, so
  // a picture drawn at that size would lose its top and right edges and sit
  // off centre in its bars. The status bar covers the bottom of the client
  // area.
  const int32_t statusBar = !rs.host.FullScreenActive && rs.host.hStatusBar != nullptr
                                ? platform::WindowClientSize(rs.host.hStatusBar).height
                                : 0;
  const int32_t y = std::clamp(statusBar, 0, std::max(drawable.height, 0));
  return {0, y, std::clamp(W, 0, std::max(drawable.width, 0)),
          std::clamp(H, 0, std::max(drawable.height - y, 0))};
}

void PresentSlot(int32_t slot) {
  if (!host::HasGlContext() || slot < 0 || slot >= kColorImageSlots) return;

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  platform::FitGlSurface(rs.output.Gl, {rs.screen.OutputWidth, rs.screen.OutputHeight});
  const PictureArea area = PresentationArea();
  const int32_t W = area.width;
  const int32_t H = area.height;
  const Letterbox box = LetterboxFor(W, H);
  BindWindow();
  // Only the picture's part of the window is cleared: the game's scissor
  // would keep the clear off the bars, and the host's status bar is not ours.
  glEnable(GL_SCISSOR_TEST);
  glScissor(area.x, area.y, W, H);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  glBlendFunc(GL_ONE, GL_ZERO);
  glEnable(GL_BLEND);
  glAlphaFunc(GL_ALWAYS, 0.021f);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, W, H, 0, -1.0, 32768.0);
  glDepthRange(0.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(area.x, area.y, W, H);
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
  // The screenshot and the kept copy read the picture while the back
  // buffer still holds it.
  KeepPresentedPicture(area);
  capture::TakeRequestedScreenshot(area);
  rs.output.PresentedWidth = W;
  rs.output.PresentedHeight = H;
  // The host reads or draws over the back buffer, which still holds the frame.
  if (rs.host.RenderingCallback != nullptr) rs.host.RenderingCallback(1);
  platform::SwapGlBuffers(rs.output.Gl);
  capture::NoteFramePresented(W, H);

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
  ReadFrameBuffer(dest, width, height, RowOrder::TopFirst);
}

void ReadFrameBuffer(void *dest, int *width, int *height, RowOrder order) {
  const OutputState &out = rs.output;
  int32_t w = out.KeptWidth;
  int32_t h = out.KeptHeight;
  if (!host::HasGlContext() || out.KeptPicture == 0 || w <= 0 || h <= 0) w = h = 0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (dest == nullptr || w == 0) return;

  GLint texture = 0;
  GLint packAlignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glBindTexture(GL_TEXTURE_2D, out.KeptPicture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const size_t rowBytes = static_cast<size_t>(w) * 3;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(h));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  uint8_t *rows = static_cast<uint8_t *>(dest);
  for (int32_t row = 0; row < h; ++row) {
    const int32_t source = order == RowOrder::TopFirst ? h - 1 - row : row;
    std::memcpy(rows + rowBytes * static_cast<size_t>(row),
                bottomUp.data() + rowBytes * static_cast<size_t>(source), rowBytes);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
}

}  // namespace kova
