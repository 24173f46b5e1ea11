// Presentation of a finished frame: the render target the video interface
// points at is drawn into the window, letterboxed to 4:3.
#include "framebuffer/presentation.h"

#include <cstring>
#include <vector>

#include "backend/backend.h"
#include "capture/capture.h"
#include "core/gl.h"
#include "core/memory.h"
#include "core/runtime.h"
#include "framebuffer/render_targets.h"
#include "screen/screen_geometry.h"

namespace kova::framebuffer {

namespace {

// The video origin may point up to five lines into the image (the picture
// starts below a few blank lines).
constexpr int64_t kOriginSlackLines = 5;

// The render target's picture over a W x H viewport, letterboxed to 4:3,
// the target's top row (console row 0) at the top. The projection and
// modelview matrices are replaced; the target's texture is left with linear
// filtering and edge clamping.
void DrawPicture(int32_t slot, int32_t W, int32_t H) {
  const screen::Letterbox box = screen::LetterboxFor(W, H);
  backend::SetMatrixMode(GL_PROJECTION);
  backend::LoadIdentity();
  backend::MultiplyOrtho(0, W, H, 0, screen::kOrthoNear, screen::kOrthoFar);
  backend::SetDepthRange(0.0, 1.0);
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::LoadIdentity();
  backend::SetCapability(kCapTexture2D, true);

  BindTargetTexture(slot);
  backend::SetTextureSampling({backend::kClampToEdge, backend::kClampToEdge, GL_LINEAR, GL_LINEAR});
  backend::SetTextureEnvMode(GL_MODULATE);
  backend::SetColor(1.0f, 1.0f, 1.0f, 1.0f);

  const float left = static_cast<float>(box.x0);
  const float right = static_cast<float>(W - box.x0);
  const float top = static_cast<float>(box.y0);
  const float bottom = static_cast<float>(H - box.y0);
  const backend::ImmediateVertex strip[4] = {{left, top, 0.0f, 0.0f, 1.0f},
                                             {left, bottom, 0.0f, 0.0f, 0.0f},
                                             {right, top, 0.0f, 1.0f, 1.0f},
                                             {right, bottom, 0.0f, 1.0f, 0.0f}};
  backend::DrawImmediate({.mode = GL_TRIANGLE_STRIP,
                          .vertices = strip,
                          .count = 4,
                          .positionSize = 2,
                          .textured = true});
  backend::BindTexture(0);
}

// A target of the picture's own size is copied into the window pixel for
// pixel, which is what the drawn picture gives then and costs the driver far
// less; false, having done nothing, where it is not that size or the
// context has no copy between framebuffers. The state is left as the drawn
// picture leaves it.
bool CopyPicture(int32_t slot, const screen::PictureArea &area) {
  const screen::Letterbox box = screen::LetterboxFor(area.width, area.height);
  const int32_t width = area.width - 2 * box.x0, height = area.height - 2 * box.y0;
  if (width != TargetWidth(slot) || height != TargetHeight(slot) || width <= 0 || height <= 0) {
    return false;
  }
  BeforeReading(slot);
  const Box4 to = {area.x + box.x0, area.y + box.y0, width, height};
  if (!backend::CopyTarget(slot, {0, 0, width, height}, to)) return false;
  backend::SetDepthRange(0.0, 1.0);
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::SetCapability(kCapTexture2D, true);
  backend::SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  backend::BindTexture(0);
  return true;
}

}  // namespace

void ForgetKeptPicture() { rt.presentation.kept = {}; }

bool KeptPictureOwedFrom(int32_t slot) {
  return rt.presentation.kept.Pending && rt.presentation.kept.Slot == slot;
}

void DrawKeptPicture() {
  KeptPicture &kept = rt.presentation.kept;
  if (!kept.Pending) return;
  kept.Pending = 0;
  const int32_t w = kept.Width, h = kept.Height;
  if (!screen::HasGlContext() || w <= 0 || h <= 0) return;
  // Drawn on the side: everything it changes is put back.
  const backend::DrawingState saved = backend::SaveDrawingState();
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PushMatrix();
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PushMatrix();
  if (backend::SelectKeptPicture(w, h)) {
    // The window's draw: nothing tested, the texture replacing what is there.
    backend::SetViewport(0, 0, w, h);
    backend::SetCapability(kCapScissorTest, false);
    backend::SetCapability(kCapDepthTest, false);
    backend::SetCapability(kCapCullFace, false);
    backend::SetCapability(kCapAlphaTest, false);
    backend::SetCapability(kCapBlend, false);
    DrawPicture(kept.Slot, w, h);
  }
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PopMatrix();
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PopMatrix();
  backend::RestoreDrawingState(saved);
}

void PresentSlot(int32_t slot) {
  if (!screen::HasGlContext() || slot < 0 || slot >= kColorImageSlots) return;

  backend::SetMatrixMode(GL_PROJECTION);
  backend::PushMatrix();
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PushMatrix();

  // The target's own clears still to be made come first: the window is then
  // bound once.
  BeforeReading(slot);
  platform::FitGlSurface(rs.output.Gl, {rs.screen.OutputWidth, rs.screen.OutputHeight});
  const screen::PictureArea area = screen::PresentationArea();
  const int32_t W = area.width;
  const int32_t H = area.height;
  const screen::Letterbox box = screen::LetterboxFor(W, H);
  BindWindow();
  // The picture covers its area but for the bars of a letterbox: only they
  // are cleared, and never the host's status bar.
  backend::SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  if (box.x0 > 0 || box.y0 > 0) {
    backend::SetCapability(kCapScissorTest, true);
    backend::SetScissor(area.x, area.y, W, H);
    backend::Clear(GL_COLOR_BUFFER_BIT);
  }
  backend::SetCapability(kCapScissorTest, false);

  backend::SetBlendFunction(GL_ONE, GL_ZERO);
  backend::SetCapability(kCapBlend, true);
  backend::SetAlphaFunction(GL_ALWAYS, screen::kAlphaReference);
  backend::SetViewport(area.x, area.y, W, H);
  backend::ApplyFramebuffer();
  backend::SetDrawBuffer(GL_BACK);
  // The game's culling and depth test have no say over the picture.
  const bool culling = backend::CapabilityOn(kCapCullFace);
  const bool depthTest = backend::CapabilityOn(kCapDepthTest);
  backend::SetCapability(kCapCullFace, false);
  backend::SetCapability(kCapDepthTest, false);
  if (!CopyPicture(slot, area)) DrawPicture(slot, W, H);
  if (culling) backend::SetCapability(kCapCullFace, true);
  if (depthTest) backend::SetCapability(kCapDepthTest, true);

  // The screenshot reads the picture while the back buffer still holds it;
  // the kept picture is drawn again from the target when it is needed.
  KeptPicture &kept = rt.presentation.kept;
  kept.Slot = slot;
  kept.Width = W > 0 && H > 0 ? W : 0;
  kept.Height = W > 0 && H > 0 ? H : 0;
  kept.Pending = 1;
  capture::TakeRequestedScreenshot(area);
  // The host reads or draws over the back buffer, which still holds the
  // frame: the window's framebuffer is the one bound.
  backend::SelectFramebuffer(0);
  backend::ApplyFramebuffer();
  if (rs.host.RenderingCallback != nullptr) rs.host.RenderingCallback(1);
  platform::SwapGlBuffers(rs.output.Gl);
  capture::NoteFramePresented(slot, W, H);

  BindRenderTarget(rs.framebuffer.CurrentSlot);
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PopMatrix();
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PopMatrix();
}

void PresentFinishedFrame() {
  const uint32_t origin = mem::ReadRegister(rs.host.VI_ORIGIN_REG);
  if (origin == rt.presentation.PreviousVideoOrigin) return;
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
  rt.presentation.PreviousVideoOrigin = mem::ReadRegister(rs.host.VI_ORIGIN_REG);
}

void ReadPresentedFrame(void *dest, int *width, int *height) {
  ReadFrameBuffer(dest, width, height, RowOrder::TopFirst);
}

void ReadFrameBuffer(void *dest, int *width, int *height, RowOrder order) {
  if (dest != nullptr) DrawKeptPicture();
  int32_t w = rt.presentation.kept.Width;
  int32_t h = rt.presentation.kept.Height;
  const bool drawn = backend::HasKeptPicture() || rt.presentation.kept.Pending;
  if (!screen::HasGlContext() || !drawn || w <= 0 || h <= 0) w = h = 0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (dest == nullptr || w == 0) return;

  const size_t rowBytes = static_cast<size_t>(w) * 3;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(h));
  backend::ReadKeptPicture(bottomUp.data());
  uint8_t *rows = static_cast<uint8_t *>(dest);
  for (int32_t row = 0; row < h; ++row) {
    const int32_t source = order == RowOrder::TopFirst ? h - 1 - row : row;
    std::memcpy(rows + rowBytes * static_cast<size_t>(row),
                bottomUp.data() + rowBytes * static_cast<size_t>(source), rowBytes);
  }
}

}  // namespace kova::framebuffer
