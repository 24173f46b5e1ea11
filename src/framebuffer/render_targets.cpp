#include "framebuffer/render_targets.h"

#include "backend/backend.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "framebuffer/clears.h"
#include "framebuffer/presentation.h"
#include "framebuffer/scratch.h"
#include "screen/screen_geometry.h"

namespace kova::framebuffer {

int32_t TargetWidth(int32_t slot) {
  return slot == kScratchSlot ? kRenderTargetSize : rs.screen.TargetWidth;
}

int32_t TargetHeight(int32_t slot) {
  return slot == kScratchSlot ? kRenderTargetSize : rs.screen.TargetHeight;
}

bool CreateRenderTargets() {
  rs.framebuffer.TargetsWidth = rs.screen.TargetWidth;
  rs.framebuffer.TargetsHeight = rs.screen.TargetHeight;
  for (int32_t i = 0; i < kColorImageSlots; ++i) {
    if (!backend::CreateTarget(i, TargetWidth(i), TargetHeight(i))) return false;
    backend::SelectFramebuffer(0);
    backend::SetViewport(0, 0, TargetWidth(i), TargetHeight(i));
    ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[i];
    slot.address = 0;
    slot.width = 0;
    rs.framebuffer.PendingClears[i] = {};
    BindWindow();
    BindRenderTarget(i);
    screen::InitializeGlState();
  }
  for (int32_t i = 0; i < kColorImageSlots; ++i) BindRenderTarget(i);
  BindRenderTarget(0);
  return true;
}

void ResizeRenderTargets() {
  FramebufferState &fb = rs.framebuffer;
  const int32_t width = rs.screen.TargetWidth, height = rs.screen.TargetHeight;
  // Without targets there is nothing to size: they are made at this size.
  if (fb.TargetsWidth == 0 || (fb.TargetsWidth == width && fb.TargetsHeight == height)) return;
  // What the targets held goes with their storage: the picture last shown
  // and the copy owed to the scratch target are taken first.
  DrawKeptPicture();
  SettleOwedResolveFrom(fb.Owed.source);
  for (int32_t i = 0; i < kColorImageSlots; ++i) {
    if (i == kScratchSlot) continue;
    if (!backend::HasTarget(i)) continue;
    fb.PendingClears[i] = {};
    backend::SizeTarget(i, width, height);
  }
  backend::BindTexture(0);
  fb.TargetsWidth = width;
  fb.TargetsHeight = height;
}

void FollowRenderResolution() {
  const screen::TargetSize wanted = screen::WantedTargetSize(rs.settings.RenderResolution);
  if (wanted == screen::TargetSize{rs.screen.TargetWidth, rs.screen.TargetHeight}) return;
  screen::ResizeScreenTo(wanted);
  // Every image's console pixels spread over the new size.
  for (int32_t i = 0; i < kColorImageSlots; ++i) {
    ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[i];
    if (i == kScratchSlot || slot.ScreenWidth <= 0.0f) continue;
    const screen::ScaleFactors scale = screen::ScaleFactorsFor(slot.ScreenWidth, slot.ScreenHeight);
    slot.ScaleX = scale.x;
    slot.ScaleY = scale.y;
  }
  ResizeRenderTargets();
  BindRenderTarget(rs.framebuffer.CurrentSlot);
  screen::ApplyViewport();
  if (backend::CapabilityOn(kCapScissorTest)) screen::ApplyScissor();
}

void BindRenderTarget(int32_t slot) {
  if (slot < 0 || slot >= kColorImageSlots) return;
  backend::SelectTarget(slot);
  backend::SetViewport(0, 0, TargetWidth(slot), TargetHeight(slot));
}

void BeforeDrawingInto(int32_t slot) {
  if (KeptPictureOwedFrom(slot)) DrawKeptPicture();
  SettleOwedResolveFrom(slot);
  ApplyPendingClears(slot);
}

void BeforeDrawing() { BeforeDrawingInto(rs.framebuffer.CurrentSlot); }

void BeforeReading(int32_t slot) {
  if (slot == kScratchSlot) PerformOwedResolve();
  ApplyPendingClears(slot);
}

void BindWindow() {
  backend::SelectFramebuffer(0);
  platform::MakeGlContextCurrent(rs.output.Gl);
  backend::SetViewport(0, 0, rs.screen.TargetWidth, rs.screen.TargetHeight);
}

void BindTargetTexture(int32_t slot) {
  if (slot < 0 || slot >= kColorImageSlots) return;
  BeforeReading(slot);
  backend::BindTargetColor(slot);
}

void ReadTargetPixels(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height,
                      void *rgba) {
  if (slot < 0 || slot >= kColorImageSlots) return;
  BeforeReading(slot);
  const GLuint drawing = backend::SelectedFramebuffer();
  backend::SelectTarget(slot);
  backend::SetPackAlignment(4);
  backend::ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  backend::SelectFramebuffer(drawing);
}

void ReleaseRenderTargets() {
  FramebufferState &fb = rs.framebuffer;
  backend::ForgetTargets();
  for (PendingClear &clear : fb.PendingClears) clear = {};
  fb.Owed = {};
  fb.TargetsWidth = fb.TargetsHeight = 0;
  // The objects go with the context; a next context starts from nothing known.
  backend::ForgetGlState();
  backend::SelectFramebuffer(0);
}

// The framebuffers and textures stay; with every address 0, FindSlot hands out slot 0 next.
void ClearColorImageSlots() {
  for (ColorImageSlot &slot : rs.framebuffer.ColorImageSlots) {
    slot.address = 0;
    slot.width = 0;
  }
  // No slot records an image any more: the next colour image is a new one
  // even at the address the previous cartridge drew into last, or it would
  // never get a slot and never be shown.
  rs.framebuffer.PreviousColorImageAddress = 0;
}

}  // namespace kova::framebuffer
