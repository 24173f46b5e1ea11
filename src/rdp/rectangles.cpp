// Rectangles are drawn at once, in render-target pixels under their own
// orthographic projection; the OpenGL state they change is put back after.
#include "rdp/rectangles.h"

#include <algorithm>
#include <cmath>

#include "backend/backend.h"
#include "capture/capture.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "framebuffer/clears.h"
#include "framebuffer/color_image.h"
#include "framebuffer/render_targets.h"
#include "pixel/batch.h"
#include "pixel/blender.h"
#include "rdp/state_commands.h"
#include "screen/screen_geometry.h"
#include "texture/cache.h"

namespace kova::rdp {

namespace {

// The enables a rectangle may change, and the matrix mode it leaves.
struct SavedFrame {
  backend::Enables enables;
  bool depthTest;
  bool blend;
  bool alphaTest;
  GLenum matrixMode;
};

SavedFrame BeginFrame() {
  const backend::Enables enables = backend::SaveEnables();
  SavedFrame saved = {enables, backend::CapabilityOn(kCapDepthTest),
                      backend::CapabilityOn(kCapBlend), backend::CapabilityOn(kCapAlphaTest),
                      backend::CurrentMatrixMode()};
  backend::SetCapability(kCapCullFace, false);
  return saved;
}

// The current target's size, in render-target pixels.
float CurrentTargetWidth() { return static_cast<float>(rs.screen.TargetWidth); }
float CurrentTargetHeight() { return static_cast<float>(rs.screen.TargetHeight); }

void PushRectangleProjection() {
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PushMatrix();
  backend::LoadIdentity();
  // The rectangle's own projection: render-target pixels, y down.
  backend::MultiplyOrtho(0.0, CurrentTargetWidth(), CurrentTargetHeight(), 0.0, screen::kOrthoNear,
                         screen::kOrthoFar);
  backend::SetDepthRange(-1.0, 1.0);
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PushMatrix();
  backend::LoadIdentity();
  backend::SetViewport(0, 0, rs.screen.TargetWidth, rs.screen.TargetHeight);
}

// The enables come back as they were; the decal offset the blender
// remembers may no longer be what OpenGL has, so it is issued again at the
// next draw.
void PopEnables(const SavedFrame &saved) {
  backend::RestoreEnables(saved.enables);
  pixel::ForgetDecalOffset();
}

void EndFrame(const SavedFrame &saved) {
  screen::ApplyViewport();
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::PopMatrix();
  backend::SetMatrixMode(GL_PROJECTION);
  backend::PopMatrix();
  backend::SetMatrixMode(saved.matrixMode);
  PopEnables(saved);
  backend::SetBlendFunction(rs.blender.BlendSrc, rs.blender.BlendDst);
  backend::SetAlphaFunction(GL_GEQUAL, screen::kAlphaReference);
  if (saved.blend) backend::SetCapability(kCapBlend, true);
  if (saved.depthTest) backend::SetCapability(kCapDepthTest, true);
  if (saved.alphaTest) backend::SetCapability(kCapAlphaTest, true);
}

// Depth of a rectangle: the primitive depth when the depth source says so.
float RectangleDepth(float otherwise) {
  return (rs.rdp.OtherModeL & kDepthSourcePrimitive) ? rs.rdp.primDepth.floatDepth : otherwise;
}

// Corners in render-target pixels, in the order the quad is drawn.
struct Quad {
  float x[4];
  float y[4];
};

Quad QuadOf(const RectangleCorners &corners) {
  const float scaleX = rs.screen.ScaleX, scaleY = rs.screen.ScaleY;
  const float x0 = corners.x0 * scaleX, x1 = corners.x1 * scaleX;
  const float y0 = corners.y0 * scaleY, y1 = corners.y1 * scaleY;
  return {{x1, x0, x0, x1}, {y1, y1, y0, y0}};
}

// Render-target pixels the quad covers, for the task's work bound.
uint64_t CoveredPixels(const Quad &quad) {
  const auto span = [](const float(&edges)[4]) -> uint64_t {
    const float low =
        std::clamp(std::min(std::min(edges[0], edges[1]), std::min(edges[2], edges[3])), 0.0f,
                   static_cast<float>(kRenderTargetSize));
    const float high =
        std::clamp(std::max(std::max(edges[0], edges[1]), std::max(edges[2], edges[3])), 0.0f,
                   static_cast<float>(kRenderTargetSize));
    // Corners that are not numbers (from video registers out of all reason)
    // draw nothing: no span to convert.
    if (!(high >= low)) return 1;
    return static_cast<uint64_t>(high - low) + 1;
  };
  return span(quad.x) * span(quad.y);
}

// Each rectangle counts toward the task's bound as a draw and its area.
void CountRectangle(const Quad &quad) {
  CountWork(WorkKind::Draw, 1);
  CountWork(WorkKind::DrawnPixel, CoveredPixels(quad));
}

void DrawQuad(const Quad &quad, float z) {
  framebuffer::BeforeDrawing();
  backend::ImmediateVertex corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = {quad.x[i], quad.y[i], z};
  backend::DrawImmediate({.mode = GL_QUADS, .vertices = corners, .count = 4});
}

// The pixel rows or columns whose centres lie between two edges, in OpenGL's
// terms; false when an edge passes so near a centre that rounding in the
// rasteriser could decide either way.
bool CoveredSpan(float edge0, float edge1, float size, int32_t &first, int32_t &end) {
  constexpr float kMargin = 1.0f / 64.0f;
  const float low = std::min(edge0, edge1) - 0.5f, high = std::max(edge0, edge1) - 0.5f;
  if (!std::isfinite(low) || !std::isfinite(high)) return false;
  for (float edge : {low, high}) {
    if (std::fabs(edge - std::round(edge)) < kMargin) return false;
  }
  first = static_cast<int32_t>(std::clamp(std::ceil(low), 0.0f, size));
  end = static_cast<int32_t>(std::clamp(std::ceil(high), 0.0f, size));
  return true;
}

// A rectangle in fill mode writes one colour into every pixel it covers,
// with nothing that reads the pixel first: a clear of those pixels writes
// the same, for a fraction of the work. The quad is drawn instead wherever
// the state in effect could make the two differ.
bool FillAsClear(const Quad &quad, float z, const RdpColor &color) {
  if (rs.rdp.CycleType != kFillCycle || backend::CapabilityOn(kCapBlend) ||
      backend::CapabilityOn(kCapFog) || backend::CapabilityOn(kCapColorLogicOp) ||
      backend::CapabilityOn(kCapDepthTest)) {
    return false;
  }
  // Beyond the projection's depth range the quad is clipped away.
  if (!(z >= -32767.0f && z <= 1.0f)) return false;
  if (backend::CapabilityOn(kCapAlphaTest)) {
    const AlphaFunction alpha = backend::CurrentAlphaFunction();
    const GLenum function = alpha.function;
    const float reference = alpha.reference;
    const bool passes = function == GL_ALWAYS ||
                        (function == GL_GEQUAL && color.components[3] >= reference + 0.01f) ||
                        (function == GL_GEQUAL && color.components[3] == 1.0f);
    if (!passes) return false;
  }
  // Columns from x, rows from y turned up: the projection puts y = 0 at the top.
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const float top = std::min(std::min(quad.y[0], quad.y[1]), std::min(quad.y[2], quad.y[3]));
  const float bottom = std::max(std::max(quad.y[0], quad.y[1]), std::max(quad.y[2], quad.y[3]));
  const float left = std::min(std::min(quad.x[0], quad.x[1]), std::min(quad.x[2], quad.x[3]));
  const float right = std::max(std::max(quad.x[0], quad.x[1]), std::max(quad.x[2], quad.x[3]));
  const float height = CurrentTargetHeight();
  if (!CoveredSpan(left, right, CurrentTargetWidth(), x0, x1) ||
      !CoveredSpan(height - bottom, height - top, height, y0, y1)) {
    return false;
  }
  if (x1 <= x0 || y1 <= y0) return true;  // no pixel centre inside: nothing drawn
  const float *c = color.components;
  framebuffer::ClearLater(rs.framebuffer.CurrentSlot, GL_COLOR_BUFFER_BIT,
                          framebuffer::UnderScissor({x0, y0, x1 - x0, y1 - y0}),
                          {{c[0], c[1], c[2], c[3]}}, 1.0);
  return true;
}

void DrawTexturedQuad(const Quad &quad, float z, const float (&s)[4], const float (&t)[4]) {
  framebuffer::BeforeDrawing();
  backend::ImmediateVertex corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = {quad.x[i], quad.y[i], z, s[i], t[i]};
  backend::DrawImmediate({.mode = GL_QUADS, .vertices = corners, .count = 4, .textured = true});
}

uint32_t RectangleBlenderMode(uint32_t cycleType) {
  // Fill mode blends as two-cycle.
  return cycleType == kFillCycle ? kTwoCycle : cycleType;
}

// Binds the texture of the first pass; false when the pass samples none.
bool BindRectangleTexture(uint32_t colorFlags, uint32_t alphaFlags, uint32_t tile,
                          bool frameSampling) {
  if (((colorFlags | alphaFlags) & pixel::kTextureFlags) == 0) {
    backend::SetCapability(kCapTexture2D, false);
    return false;
  }
  backend::SetCapability(kCapTexture2D, true);
  if (frameSampling) {
    // The frame being drawn, as last copied into the scratch target.
    framebuffer::BindTargetTexture(kScratchSlot);
  } else {
    texture::BindTileTextureFor(pixel::TexModeFromFlags(colorFlags, alphaFlags),
                                static_cast<int32_t>(tile));
  }
  return true;
}

void DrawTextureRectangle(const TextureRectangle &rect, bool frameSampling) {
  const RectangleCorners corners = CornersOf(rect.ulx, rect.uly, rect.lrx, rect.lry);
  const float z = RectangleDepth(0.0f);
  const RectangleTexCoords own = RectangleCoordinates(rect, corners, rect.tile, frameSampling);
  const RectangleTexCoords next =
      RectangleCoordinates(rect, corners, (rect.tile + 1) & 7, frameSampling);

  const Quad quad = QuadOf(corners);
  CountRectangle(quad);
  capture::CountFlatDrawing(FlatDrawing::TextureRectangle);
  const SavedFrame saved = BeginFrame();
  const uint32_t cycleType = rs.rdp.CycleType;
  const CombinerResult passes = RectanglePasses(cycleType);
  pixel::ApplyBlender(RectangleBlenderMode(cycleType));
  if (passes.ColorFlags1 == UseZeroAlpha) {
    PopEnables(saved);
    return;
  }
  backend::SetBlendFunction(rs.blender.BlendSrc, rs.blender.BlendDst);
  backend::SetAlphaFunction(GL_GEQUAL, screen::kAlphaReference);
  backend::SetCapability(kCapBlend, true);
  PushRectangleProjection();

  const bool textured =
      BindRectangleTexture(passes.ColorFlags1, passes.AlphaFlags1, rect.tile, frameSampling);
  const std::array<float, 4> color = RectangleColor(passes.ColorFlags1, passes.AlphaFlags1);
  backend::SetColor(color[0], color[1], color[2], color[3]);
  if (textured) {
    const TextureState &textures = rs.textures;
    const RectangleTexCoords &coordsS = textures.CoordTileS ? next : own;
    const RectangleTexCoords &coordsT = textures.CoordTileT ? next : own;
    const float divisorS = textures.CoordDivisorS, divisorT = textures.CoordDivisorT;
    const float s0 = coordsS.s0 / divisorS, s1 = coordsS.s1 / divisorS;
    const float t0 = coordsT.t0 / divisorT, t1 = coordsT.t1 / divisorT;
    if (rect.flipped) {
      // s follows the rows and t the columns: the texture transposed.
      DrawTexturedQuad(quad, z, {s1, s1, s0, s0}, {t1, t0, t0, t1});
    } else {
      DrawTexturedQuad(quad, z, {s1, s0, s0, s1}, {t1, t1, t0, t0});
    }
  } else {
    DrawQuad(quad, z);
  }
  if (passes.PassCount == 2) {
    // A second pass of shade alone: white, added over the first.
    backend::SetBlendFunction(rs.blender.BlendSrc, GL_ONE);
    backend::SetCapability(kCapTexture2D, false);
    backend::SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrawQuad(quad, z);
  }
  EndFrame(saved);
}

void RunTextureRectangle(bool flipped) {
  const TextureRectangle rect = DecodeTextureRectangle(flipped);
  // The two half-word commands that carry s, t and the steps are consumed.
  SkipCommands(2);
  DrawTextureRectangle(rect, rs.rdp.FramebufferTextureFlag != 0);
}

}  // namespace

void FillRectangleCommand() {
  // A game clears its depth buffer by filling it as the colour image.
  if (framebuffer::CurrentColorImageAddress() == rs.rdp.DepthImageAddress) {
    framebuffer::ClearDepthAtNextImage();
    return;
  }
  const RectangleCorners corners = FillRectangleCorners();
  const float z = RectangleDepth(1.0f);
  const SavedFrame saved = BeginFrame();
  backend::SetCapability(kCapDepthTest, false);
  backend::SetCapability(kCapTexture2D, false);
  pixel::ApplyBlender(rs.rdp.CycleType);
  backend::SetBlendFunction(rs.blender.BlendSrc, rs.blender.BlendDst);
  PushRectangleProjection();
  const RdpColor &color = rs.rdp.CycleType == kFillCycle ? rs.rdp.FillColor : rs.rdp.PrimColor;
  const float *c = color.components;
  backend::SetColor(c[0], c[1], c[2], c[3]);
  const Quad quad = QuadOf(corners);
  CountRectangle(quad);
  capture::CountFlatDrawing(FlatDrawing::FillRectangle);
  if (!FillAsClear(quad, z, color)) DrawQuad(quad, z);
  EndFrame(saved);
}

void TextureRectangleCommand() { RunTextureRectangle(false); }

void TextureRectangleFlipCommand() { RunTextureRectangle(true); }

}  // namespace kova::rdp
