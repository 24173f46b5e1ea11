#include "rdp/state_commands.h"

#include "core/engine_api.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "framebuffer/color_image.h"
#include "pixel/blender.h"

namespace kova::rdp {

namespace {

// One 320 x 240 frame of 16-bit pixels.
constexpr uint32_t kFrameBytes = 320 * 240 * 2;

// A texture image inside the colour image (but not at its first byte) is the
// frame being drawn, read back as a texture.
void CheckFramebufferTexture() {
  rs.rdp.FramebufferTextureFlag = 0;
  if (!rs.engine.Traits.SamplesFrameAsTexture) return;
  const uint32_t distance = rs.rdp.textureImage.address - framebuffer::CurrentColorImageAddress();
  if (distance < 1 || distance > kFrameBytes) return;  // below the image wraps high
  framebuffer::ResolveColorImageIfPending();
  rs.rdp.FramebufferTextureFlag = 1;
}

}  // namespace

void BeginTaskModes() {
  rs.rdp.FramebufferTextureFlag = 0;
  rs.rdp.OtherModeL |= 0x10 | 0x20;  // depth compare and depth update
}

void ReplaceOtherModeL(uint32_t mask) {
  rs.rdp.OtherModeL = (rs.rdp.OtherModeL & ~mask) | (rs.engine.w1 & mask);
}

void ReplaceOtherModeH(uint32_t mask) {
  RdpState &rdp = rs.rdp;
  rdp.OtherModeH = (rdp.OtherModeH & ~mask) | (rs.engine.w1 & mask);
  if (mask & kCycleTypeBits) rdp.CycleType = (rdp.OtherModeH >> 20) & 3;
}

void SetOtherModeCommand() {
  const uint32_t w0 = rs.engine.w0;
  rs.rdp.OtherModeH = w0 & 0xFFFFFF;
  rs.rdp.OtherModeL = rs.engine.w1;
  rs.rdp.CycleType = (w0 >> 20) & 3;
  pixel::ApplyOtherModeDepth();
}

void SetPrimDepthCommand() {
  // The depth delta in the low half has no use here.
  const uint32_t depth = (rs.engine.w1 >> 16) & 0x7FFF;
  rs.rdp.primDepth.floatDepth = static_cast<float>(depth) / 32768.0f;
}

void SetDepthImageCommand() { rs.rdp.DepthImageAddress = ResolveSegment(rs.engine.w1); }

void SetTextureImageCommand() {
  const uint32_t w0 = rs.engine.w0;
  TextureImage &image = rs.rdp.textureImage;
  // clang-format off
  image.format   = (w0 >> 21) & 7;
  image.size     = (w0 >> 19) & 3;
  image.width    = (w0 & 0xFFF) + 1;
  image.address  = ResolveSegment(rs.engine.w1);
  image.lineSize = (image.width << image.size) >> 1;
  // clang-format on
  CheckFramebufferTexture();
}

void FullSyncCommand() {
  // Only the flag: the host hears of it with the interrupts at the task's end.
  mem::OrRegister(rs.host.MI_INTR_REG, kDisplayProcessorInterrupt);
}

}  // namespace kova::rdp
