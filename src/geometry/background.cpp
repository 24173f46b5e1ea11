// G_BG_1CYC and G_BG_COPY: a background image drawn as one textured
// quadrangle over the window, outside the triangle batch. Each colour-image
// slot keeps its own background texture, uploaded again only when the
// image's checksum changes.
#include <algorithm>
#include <iterator>

#include "backend/backend.h"
#include "capture/capture.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "framebuffer/render_targets.h"
#include "geometry/family4.h"
#include "pixel/blender.h"
#include "screen/screen_geometry.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova::geometry {

namespace {

// The background record, 24 bytes; 16-bit fields unsigned, positions and
// sizes in 10.2.
struct BackgroundRecord {
  // The image fields are the source rectangle in the picture and the frame fields its destination
  // in console pixels. In 10.2 a stored 1280 means 320, and 1282 means 320.5.
  uint32_t imageX, imageWidth, frameX, frameWidth;
  uint32_t imageY, imageHeight, frameY, frameHeight;
  uint32_t imageAddress;  // segmented
  uint32_t texelSize;     // 1: 8-bit palette indices, 2: RGBA 5551
};

// Takes an address already resolved to RDRAM, but leaves imageAddress segmented, so the caller
// must resolve it before staging. The texel size is the last byte of the record, at offset 23.
BackgroundRecord ReadRecord(uint32_t a) {
  // clang-format off
  return {
      .imageX       = mem::Rdram16(a + 0),
      .imageWidth   = mem::Rdram16(a + 2),
      .frameX       = mem::Rdram16(a + 4),
      .frameWidth   = mem::Rdram16(a + 6),
      .imageY       = mem::Rdram16(a + 8),
      .imageHeight  = mem::Rdram16(a + 10),
      .frameY       = mem::Rdram16(a + 12),
      .frameHeight  = mem::Rdram16(a + 14),
      .imageAddress = mem::Rdram32(a + 16),
      .texelSize    = mem::Rdram8(a + 23),
  };
  // clang-format on
}

// A running Fletcher-style sum over the staged texel values.
struct StagingChecksum {
  // The plain sum a alone would miss two texels changing places. Because b adds up every
  // intermediate a, it depends on their order as well.
  uint32_t a = 0;
  uint32_t b = 0;
  void Add(uint32_t v) {
    a = (a + v) % 383;
    b = (b + a) % 104729;
  }
  // The remainder keeps the shift within 0 to 31, as shifting a 32-bit value by 32 is undefined. A
  // single texel of value 5 gives a = 5 and b = 5, so the result is 5 << 14 = 81920.
  uint32_t Value() const { return b << ((a + 9) % 32); }
};

// The result indexes BackgroundStore, so a current slot outside the table is pulled to its nearest
// end: -1 becomes 0.
int32_t CurrentBackgroundSlot() {
  return std::clamp(rs.framebuffer.CurrentSlot, 0, kColorImageSlots - 1);
}

// Binds the slot's texture, creating and filling it on first use and
// refilling it when the staged texels have changed.
void BindBackgroundTexture(int32_t slot, BackgroundTexture &texture, uint32_t checksum) {
  // A texture not yet created never counts as changed: its first fill goes with its creation, so
  // the two flags passed on are never both set.
  const bool changed = texture.created && checksum != texture.checksum;
  if (changed) CountWork(WorkKind::UploadedTexel, uint64_t{kStagingWidth} * kStagingHeight);
  backend::BindBackground(
      slot, !texture.created, changed,
      {GL_RGB, static_cast<GLsizei>(kStagingWidth), static_cast<GLsizei>(kStagingHeight), GL_RGBA,
       GL_UNSIGNED_BYTE, rt.background.Staging});
  texture.created = 1;
  texture.checksum = checksum;
}

// Source positions become fractions of the staging image, since the texture has its full size
// however small the picture is. Destination positions become target pixels: with a ScaleX of 2, a
// frameX of 40 is console pixel 10 and lands at x = 20.
void DrawQuad(const BackgroundRecord &r) {
  const float s0 = r.imageX / 4.0f / kStagingWidth;
  const float t0 = r.imageY / 4.0f / kStagingHeight;
  const float s1 = s0 + r.imageWidth / 4.0f / kStagingWidth;
  const float t1 = t0 + r.imageHeight / 4.0f / kStagingHeight;
  const float left = r.frameX / 4.0f * rs.screen.ScaleX;
  const float right = left + r.frameWidth / 4.0f * rs.screen.ScaleX;
  const float top = r.frameY / 4.0f * rs.screen.ScaleY;
  const float bottom = top + r.frameHeight / 4.0f * rs.screen.ScaleY;
  backend::SetTextureSampling({GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR});
  backend::SetCapability(kCapTexture2D, true);
  backend::SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  // Settles any picture or copy still owed from this target and makes its pending clears. Made
  // after the quadrangle, those clears would wipe it out.
  framebuffer::BeforeDrawing();
  const backend::ImmediateVertex quad[4] = {{left, top, 0.0f, s0, t0},
                                            {right, top, 0.0f, s1, t0},
                                            {right, bottom, 0.0f, s1, t1},
                                            {left, bottom, 0.0f, s0, t1}};
  backend::DrawImmediate(
      {.mode = GL_QUADS, .vertices = quad, .count = 4, .positionSize = 2, .textured = true});
  backend::SetCapability(kCapTexture2D, false);
}

}  // namespace

// Rows and texels beyond the staging image are neither copied nor counted
// in the checksum.
uint32_t StageBackground(uint32_t address, uint32_t texelsPerRow, uint32_t rows,
                         uint32_t texelSize) {
  if (texelSize != kSize8Bit && texelSize != kSize16Bit)
    return 0;  // the previous image stays staged
  Texel *staging = rt.background.Staging;
  // Clearing the whole staging image keeps the remains of a larger earlier picture from showing
  // beside a smaller one.
  std::fill(std::begin(rt.background.Staging), std::end(rt.background.Staging), Texel{});
  // Only the copied part is limited. Row addresses below still step by the full texelsPerRow, so
  // with 400 texels in a row, row 2 starts at texel 800 even when fewer columns are staged.
  const uint32_t columns = std::min(texelsPerRow, kStagingWidth);
  const uint32_t stagedRows = std::min(rows, kStagingHeight);
  StagingChecksum sum;
  if (texelSize == kSize8Bit) {
    texture::RecomputePaletteChecksums();
    const PaletteStore &tlut = rs.textures.Tlut;
    const Texel *palette =
        rs.textures.TlutType == kTlutTypeIa16 ? tlut.PaletteIaTable : tlut.PaletteRgbaTable;
    for (uint32_t y = 0; y < stagedRows; ++y) {
      for (uint32_t x = 0; x < columns; ++x) {
        // Palette slot s holds entry s ^ 1.
        const uint32_t slot = mem::Rdram8(address + y * texelsPerRow + x) ^ 1;
        sum.Add(slot);
        staging[y * kStagingWidth + x] = palette[slot];
      }
    }
  } else {
    for (uint32_t y = 0; y < stagedRows; ++y) {
      for (uint32_t x = 0; x < columns; ++x) {
        // Texels take two bytes each, hence the doubled offset. The raw 16-bit value is both
        // summed and used directly as the index into the conversion table.
        const uint16_t texel = mem::Rdram16(address + 2 * (y * texelsPerRow + x));
        sum.Add(texel);
        staging[y * kStagingWidth + x] = texture::Rgba16Table[texel];
      }
    }
  }
  return sum.Value();
}

// Drops only the created flags, so each slot takes the creation path in BindBackgroundTexture the
// next time a background is drawn in it.
void ForgetBackgroundTextures() {
  for (BackgroundTexture &texture : rs.framebuffer.BackgroundStore) texture.created = 0;
}

// Runs in a fixed order: read the record, save the state, set up flat drawing, stage the texels,
// bind the slot's texture, draw, then put the state back. Staging must come before binding because
// the texture is filled from the shared staging image.
void DrawBackground() {
  const BackgroundRecord record = ReadRecord(ResolveSegment(rs.engine.w1));
  FramebufferState &framebuffer = rs.framebuffer;
  // A one-time request: the flag is lowered here, so later backgrounds can reuse their textures.
  if (framebuffer.FirstBackground) {
    ForgetBackgroundTextures();
    framebuffer.FirstBackground = 0;
  }
  const int32_t slot = CurrentBackgroundSlot();
  BackgroundTexture &texture = framebuffer.BackgroundStore[slot];
  if (!texture.created) texture.checksum = 0;

  // Everything needed for the restoration at the end is read before the first change below.
  const backend::Enables enables = backend::SaveEnables();
  const bool depthTest = backend::CapabilityOn(kCapDepthTest);
  const bool blend = backend::CapabilityOn(kCapBlend);
  const bool alphaTest = backend::CapabilityOn(kCapAlphaTest);
  const GLenum matrixMode = backend::CurrentMatrixMode();
  backend::SetCapability(kCapCullFace, false);
  backend::SetCapability(kCapDepthTest, false);
  backend::SetCapability(kCapAlphaTest, true);
  backend::SetDepthMask(false);
  pixel::SetBlendFunction(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  backend::SetAlphaFunction(GL_GREATER, screen::kAlphaReference);
  backend::SetCapability(kCapBlend, true);
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PushMatrix();
  backend::LoadIdentity();
  // Bottom is the target height and top is 0, so y runs downwards and one unit is one target
  // pixel, matching the coordinates DrawQuad computes.
  backend::MultiplyOrtho(0, rs.screen.TargetWidth, rs.screen.TargetHeight, 0, screen::kOrthoNear,
                         screen::kOrthoFar);
  backend::SetDepthRange(-1, 1);
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PushMatrix();
  backend::LoadIdentity();
  screen::ResetViewport();

  // The shift drops the two fraction bits, so a width of 1283 gives 320 whole texels. Staging
  // starts at the picture's first texel; imageX and imageY take effect only in DrawQuad's texture
  // coordinates.
  const uint32_t checksum =
      StageBackground(ResolveSegment(record.imageAddress), record.imageWidth >> 2,
                      record.imageHeight >> 2, record.texelSize);
  BindBackgroundTexture(slot, texture, checksum);
  // The staging image is filled and summed whole for every background; the
  // quadrangle may cover the whole target.
  CountWork(WorkKind::Draw, 1);
  CountWork(WorkKind::StagedTexel, uint64_t{kStagingWidth} * kStagingHeight);
  CountWork(WorkKind::DrawnPixel, uint64_t{kRenderTargetSize} * kRenderTargetSize);
  capture::CountFlatDrawing(FlatDrawing::Background);
  DrawQuad(record);

  // Projection and modelview have separate stacks, so each must be selected before its own pop.
  // The caller's matrix mode is selected last, once both pops are done.
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PopMatrix();
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PopMatrix();
  backend::SetMatrixMode(matrixMode);
  backend::RestoreEnables(enables);
  // These follow RestoreEnables so that blending, depth test and alpha test end up on wherever
  // they were on at entry.
  if (blend) backend::SetCapability(kCapBlend, true);
  if (depthTest) backend::SetCapability(kCapDepthTest, true);
  if (alphaTest) backend::SetCapability(kCapAlphaTest, true);
}

}  // namespace kova::geometry
