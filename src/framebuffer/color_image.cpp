// G_SETCIMG: the game selects the colour image it draws into. Each image is
// mirrored by a render target, found by its address and width.
#include "framebuffer/color_image.h"

#include "backend/backend.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "framebuffer/clears.h"
#include "framebuffer/render_targets.h"
#include "framebuffer/scratch.h"
#include "screen/screen_geometry.h"

namespace kova::framebuffer {

namespace {

// An image 64 pixels wide is a square texture the game renders into.
constexpr uint16_t kSquareImageWidth = 64;

// The slot mirroring the image at address with this width: an existing one,
// else the first free one of 0 to 4; when all five are taken the table is
// emptied and slot 0 is used. isNew tells which.
int32_t FindSlot(uint32_t address, int32_t width, bool &isNew) {
  ColorImageSlot *slots = rs.framebuffer.ColorImageSlots;
  for (int32_t i = 0; i < kImageSlots; ++i) {
    if (slots[i].address == address && slots[i].width == width) {
      isNew = false;
      return i;
    }
    if (slots[i].address == 0) {
      isNew = true;
      return i;
    }
  }
  for (int32_t i = 0; i < kColorImageSlots - 1; ++i) slots[i].address = 0;
  isNew = true;
  return 0;
}

void StoreGeometry(ColorImageSlot &slot, uint32_t sizeCode, int32_t width) {
  const ScreenGeometry &screen = rs.screen;
  slot.size = sizeCode;
  slot.height = screen::TruncateToInt(static_cast<float>(width) * screen.ScreenAspect);
  slot.ScaleX = screen.ScaleX;
  slot.ScaleY = screen.ScaleY;
  slot.ScreenHeight = screen.ScreenHeight;
  slot.ScreenWidth = screen.ScreenWidth;
  slot.ScreenAspect = screen.ScreenAspect;
}

void SwitchToCurrentSlot() {
  FramebufferState &fb = rs.framebuffer;
  // Nothing waits for the driver here: the target is bound when it is
  // drawn into.
  BindRenderTarget(fb.CurrentSlot);
  ColorImageSlot &slot = fb.ColorImageSlots[fb.CurrentSlot];
  screen::UseImageGeometry(slot.ScaleX, slot.ScaleY, slot.ScreenWidth, slot.ScreenHeight);
  slot.ScreenAspect = rs.screen.ScreenAspect;
  if (fb.DepthClearPending) {
    ClearTargetDepth();
  }
  screen::ApplyDisplayBounds();
  backend::SetMatrixMode(GL_PROJECTION);
  backend::LoadIdentity();
  screen::ApplyViewport();
  screen::ApplyScissor();
  fb.ResolvePending = 1;
}

}  // namespace

void SetColorImage() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t address = ResolveSegment(rs.engine.w1);
  FramebufferState &fb = rs.framebuffer;
  const uint32_t depthImage = rs.rdp.DepthImageAddress;
  const bool sameImage = address == fb.PreviousColorImageAddress || address == depthImage;

  // The image being left is finished: copy it out while the old image,
  // screen size and slot are still current.
  if (!sameImage) {
    CountWork(WorkKind::ImageSwitch, 1);
    ResolveColorImage();
  }

  ColorImage &image = fb.colorImage;
  // clang-format off
  image.format  = (w0 >> 21) & 7;
  image.size    = (w0 >> 19) & 3;
  image.width   = (w0 & 0xFFF) + 1;
  image.address = address;
  // clang-format on

  screen::SizeScreenForImage(image.width, image.width == kSquareImageWidth);

  if (!sameImage) {
    bool isNew = false;
    const int32_t i = FindSlot(address, image.width, isNew);
    ColorImageSlot &slot = fb.ColorImageSlots[i];
    if (isNew) {
      screen::UpdateGeometryFromVideo();
      slot.width = image.width;
      fb.CurrentSlot = i;
      slot.address = address;
      StoreGeometry(slot, image.size, image.width);
      screen::ResetViewport();
    } else {
      if (rs.settings.FrameBuffer) CaptureIntoScratch();
      fb.CurrentSlot = i;
      screen::UpdateGeometryFromVideo();
      StoreGeometry(slot, image.size, image.width);
    }
    SwitchToCurrentSlot();
  }
  fb.PreviousColorImageAddress = address;
}

// A game that cleared its depth image by filling it as a colour image gets
// that depth cleared on the next real colour image: the whole target's, the
// scissor aside. Depth writes stay on after it.
void ClearTargetDepth() {
  const int32_t slot = rs.framebuffer.CurrentSlot;
  backend::SetDepthMask(true);
  backend::SetClearDepth(1.0);
  ClearLater(slot, GL_DEPTH_BUFFER_BIT, {0, 0, TargetWidth(slot), TargetHeight(slot)}, {}, 1.0);
  rs.framebuffer.DepthClearPending = 0;
}

void ClearDepthAtNextImage() { rs.framebuffer.DepthClearPending = 1; }

uint32_t CurrentColorImageAddress() { return rs.framebuffer.colorImage.address; }

}  // namespace kova::framebuffer
