// Copies of a finished colour image: into the scratch target, and from
// there back into RDRAM in the image's own pixel format.
#include <vector>

#include "backend/backend.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "framebuffer/clears.h"
#include "framebuffer/color_image.h"
#include "framebuffer/render_targets.h"
#include "framebuffer/scratch.h"
#include "screen/screen_geometry.h"

namespace kova::framebuffer {

namespace {

constexpr uint16_t kSquareImageWidth = 64;

// The whole scratch target cleared, colour (to the clear colour in effect
// when the copy was asked for) and depth, as a copy into it begins: nothing
// of an earlier copy stays beside the new one.
void ClearScratch(const ClearColor &color) {
  backend::SelectTarget(kScratchSlot);
  backend::ClearBox({GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                     {0, 0, kRenderTargetSize, kRenderTargetSize},
                     color,
                     1.0},
                    kRenderTargetSize, kRenderTargetSize);
}

// Draws slot's colour texture as one strip into the scratch target, with
// the 1024 x 1024 target mapped y-down; the current slot is drawn into again
// afterwards.
void DrawIntoScratch(int32_t slot, GLint wrap, const backend::ImmediateVertex (&strip)[4]) {
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PushMatrix();
  backend::LoadIdentity();
  backend::MultiplyOrtho(0, kRenderTargetSize, kRenderTargetSize, 0, screen::kOrthoNear,
                         screen::kOrthoFar);
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PushMatrix();
  backend::LoadIdentity();
  backend::SetViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
  backend::SetCapability(kCapTexture2D, true);
  BindTargetTexture(slot);
  backend::SetTextureSampling({wrap, wrap, GL_LINEAR, GL_LINEAR});
  backend::SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  backend::SelectTarget(kScratchSlot);
  backend::DrawImmediate({.mode = GL_TRIANGLE_STRIP,
                          .vertices = strip,
                          .count = 4,
                          .positionSize = 2,
                          .textured = true});
  backend::BindTexture(0);
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PopMatrix();
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PopMatrix();
  BindRenderTarget(rs.framebuffer.CurrentSlot);
}

// The state a copy into the scratch target leaves: the copy sets it as it
// draws, and what is drawn after the image is left sees it, whenever the
// copy itself is made.
void SetCopyState() {
  backend::SetCapability(kCapScissorTest, false);
  backend::SetDepthMask(false);
  backend::SetCapability(kCapDepthTest, false);
  backend::SetDepthFunction(GL_ALWAYS);
  backend::SetBlendFunction(GL_ONE, GL_ZERO);
  backend::SetCapability(kCapBlend, true);
  backend::SetAlphaFunction(GL_ALWAYS, screen::kAlphaReference);
  backend::SetCapability(kCapTexture2D, true);
  backend::BindTexture(0);
  backend::SetMatrixMode(GL_PROJECTION);
  BindRenderTarget(rs.framebuffer.CurrentSlot);
}

// The colour a slot's target holds all over when a clear of the whole of it
// is still to be made; false when it holds more than one.
bool PendingWholeColor(int32_t slot, ClearColor &color) {
  const PendingClear &pending = rs.framebuffer.PendingClears[slot];
  if (!(pending.mask & GL_COLOR_BUFFER_BIT)) return false;
  const Box4 &box = pending.colorBox;
  if (box.x > 0 || box.y > 0 || box.x + box.width < TargetWidth(slot) ||
      box.y + box.height < TargetHeight(slot)) {
    return false;
  }
  color = pending.color;
  return true;
}

// The image of slot, scaled to iw x ih console pixels, upright in the
// bottom-left corner of the scratch target, one pixel above the bottom
// edge. A target that is one colour all over (a clear of it still to be
// made) gives that colour in the image's place: the same pixels, without
// making the clear and drawing from it.
void CopyIntoScratch(int32_t slot, int32_t iw, int32_t ih, const ClearColor &cleared) {
  ClearColor whole;
  const bool uniform = PendingWholeColor(slot, whole);
  // The source's own clears are made before the scratch target is drawn
  // into, so that each target is bound once.
  if (!uniform) BeforeReading(slot);
  ClearScratch(cleared);
  SetCopyState();
  if (uniform) {
    backend::SelectTarget(kScratchSlot);
    backend::ClearBox({GL_COLOR_BUFFER_BIT, {0, 1, iw, ih}, whole, 1.0}, kRenderTargetSize,
                      kRenderTargetSize);
    BindRenderTarget(rs.framebuffer.CurrentSlot);
    return;
  }
  const float top = 1023.0f - static_cast<float>(ih);
  const float right = static_cast<float>(iw);
  DrawIntoScratch(
      slot, backend::kClampToEdge,
      {{0, top, 0, 0, 1}, {0, 1023, 0, 0, 0}, {right, top, 0, 1, 1}, {right, 1023, 0, 1, 0}});
}

void WriteBack16(const ColorImageSlot &slot, const ReadBack &image, int32_t iw, int32_t ih) {
  if (ih <= 10) return;
  // Pixels go in pairs: a line covers iw rounded up to even.
  const int32_t span = (iw + 1) & ~1;
  for (int32_t k = 0; k <= ih - 11; ++k) {
    const uint8_t *row = &image.pixels[static_cast<size_t>(ih - 6 - k) * image.rowPixels * 4];
    const uint32_t line = slot.address + static_cast<uint32_t>(5 + k) * 2u * iw;
    for (int32_t x = 0; x < span; ++x) {
      mem::WriteRdram16(line + 2u * x, PackPixel16(row + 4 * x));
    }
  }
}

void WriteBack8(const ColorImageSlot &slot, const ReadBack &image, int32_t iw, int32_t ih) {
  if (ih <= 6) return;
  // Pixels go in fours: a line covers iw rounded up to a multiple of 4.
  const int32_t span = (iw + 3) & ~3;
  for (int32_t k = 0; k <= ih - 7; ++k) {
    const uint8_t *row = &image.pixels[static_cast<size_t>(ih - 4 - k) * image.rowPixels * 4];
    const uint32_t line = slot.address + static_cast<uint32_t>(3 + k) * static_cast<uint32_t>(iw);
    for (int32_t x = 0; x < span; ++x) mem::WriteRdram8(line + x, PackPixel8(row + 4 * x));
  }
}

}  // namespace

uint16_t PackPixel16(const uint8_t *rgba) {
  return static_cast<uint16_t>((rgba[0] & 0xF8) << 8 | (rgba[1] & 0xF8) << 3 |
                               ((rgba[2] | 4) >> 2));
}

uint8_t PackPixel8(const uint8_t *rgba) { return rgba[0] | rgba[1] | rgba[2]; }

void CaptureIntoScratch() {
  FramebufferState &fb = rs.framebuffer;
  const ColorImageSlot &s = fb.ColorImageSlots[fb.CurrentSlot];
  if (s.ScaleX < 0.001f || s.ScaleY < 0.001f || s.height < 0) return;
  const float pw =
      static_cast<float>(screen::TruncateToInt(s.ScaleX * rs.screen.ScreenWidth + 0.5f));
  const float ph =
      static_cast<float>(screen::TruncateToInt(s.ScaleY * rs.screen.ScreenHeight + 0.5f));
  const float w = fb.colorImage.width == kSquareImageWidth ? 64.0f : static_cast<float>(s.width);
  const float h =
      static_cast<float>(screen::TruncateToInt(s.ScreenAspect * static_cast<float>(s.width)));

  // The whole scratch target is drawn anew: a copy still owed is not needed.
  fb.Owed = {};
  ClearScratch(backend::CurrentClearColor());
  backend::SetAlphaFunction(GL_GEQUAL, screen::kAlphaReference);
  backend::SetCapability(kCapBlend, true);
  // The part of the target that holds the emulated screen.
  const float right = pw / static_cast<float>(TargetWidth(fb.CurrentSlot));
  const float bottom = 1.0f - ph / static_cast<float>(TargetHeight(fb.CurrentSlot));
  DrawIntoScratch(
      fb.CurrentSlot, GL_REPEAT,
      {{0, 0, 0, 0, 1}, {0, h, 0, 0, bottom}, {w, 0, 0, right, 1}, {w, h, 0, right, bottom}});
}

void ResolveColorImage() {
  FramebufferState &fb = rs.framebuffer;
  const ColorImageSlot &s = fb.ColorImageSlots[fb.CurrentSlot];
  if (s.address == 0) return;
  int32_t iw = screen::TruncateToInt(rs.screen.ScreenWidth);
  int32_t ih = screen::TruncateToInt(rs.screen.ScreenHeight);
  // Images taller than wide are not resolved.
  if (ih > iw || ih < 0) return;
  if (fb.colorImage.width == kSquareImageWidth) iw = ih = 64;

  const bool writeBack = rs.settings.FrameBuffer && screen::HasGlContext() && ih != 0;
  if (!writeBack) {
    // Copied when the scratch target is read, or before the image changes;
    // a later copy replaces this one whole.
    fb.Owed = {fb.CurrentSlot, iw, ih, backend::CurrentClearColor()};
    SetCopyState();
    return;
  }
  fb.Owed = {};
  CopyIntoScratch(fb.CurrentSlot, iw, ih, backend::CurrentClearColor());

  // Wide enough for the rounded-up spans of both pixel sizes.
  ReadBack &image = rt.presentation.resolveReadBack;
  image.rowPixels = (iw + 3) & ~3;
  image.pixels.assign(static_cast<size_t>(image.rowPixels) * ih * 4, 0);
  ReadTargetPixels(kScratchSlot, 0, 0, image.rowPixels, ih, image.pixels.data());
  switch (s.size) {
    case 2: WriteBack16(s, image, iw, ih); break;
    case 1: WriteBack8(s, image, iw, ih); break;
    default: break;  // other pixel sizes are not written back
  }
}

void PerformOwedResolve() {
  FramebufferState &fb = rs.framebuffer;
  const OwedResolve owed = fb.Owed;
  if (owed.source < 0) return;
  fb.Owed = {};
  // The copy draws with its own state; what is in effect now is put back.
  const backend::DrawingState saved = backend::SaveDrawingState();
  CopyIntoScratch(owed.source, owed.width, owed.height, owed.clearColor);
  backend::RestoreDrawingState(saved);
}

void SettleOwedResolveFrom(int32_t slot) {
  FramebufferState &fb = rs.framebuffer;
  if (fb.Owed.source != slot) return;
  // Without write-back the scratch target is read only by the texture
  // rectangles of a family that samples the frame it draws; for any other
  // the copy can never be seen, and is not made.
  if (!rs.settings.FrameBuffer && !rs.engine.Traits.SamplesFrameAsTexture) {
    fb.Owed = {};
    return;
  }
  PerformOwedResolve();
}

void ResolveColorImageIfPending() {
  if (!rs.framebuffer.ResolvePending) return;
  CountWork(WorkKind::ImageSwitch, 1);
  ResolveColorImage();
  rs.framebuffer.ResolvePending = 0;
}

}  // namespace kova::framebuffer
