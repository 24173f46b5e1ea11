// Rectangles are drawn at once, in render-target pixels under their own
// orthographic projection; the OpenGL state they change is put back after.
#include "rdp/rectangles.h"

#include <algorithm>

#include "core/gl.h"
#include "core/render_state.h"
#include "dlist/engine.h"
#include "framebuffer/color_image.h"
#include "framebuffer/render_targets.h"
#include "host/screen_geometry.h"
#include "pixel/batch.h"
#include "pixel/blender.h"
#include "rdp/state_commands.h"
#include "texture/cache.h"

namespace kova {

namespace {

constexpr GLfloat kAlphaReference = 0.021f;
// The rectangle's own projection: render-target pixels, y down, and a depth
// range deep enough for any primitive depth.
constexpr GLdouble kNear = -1.0;
constexpr GLdouble kFar = 32768.0;
constexpr int32_t kFillCycle = 3;

// The enables a rectangle may change, and the matrix mode it leaves.
struct SavedFrame {
  bool depthTest;
  bool blend;
  bool alphaTest;
  GLint matrixMode;
};

SavedFrame BeginFrame() {
  SavedFrame saved = {glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, glIsEnabled(GL_BLEND) == GL_TRUE,
                      glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, GL_MODELVIEW};
  glGetIntegerv(GL_MATRIX_MODE, &saved.matrixMode);
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_CULL_FACE);
  return saved;
}

void PushRectangleProjection() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, kTargetSize, kTargetSize, 0.0, kNear, kFar);
  glDepthRange(-1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glViewport(0, 0, kTargetSize, kTargetSize);
}

// The enables come back from the stack; the decal offset the blender
// remembers may no longer be what OpenGL has, so it is issued again at the
// next draw.
void PopEnables() {
  glPopAttrib();
  rs.blender.DecalOffsetState = kDecalOffsetUnset;
}

void EndFrame(const SavedFrame &saved) {
  ApplyViewport();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(saved.matrixMode));
  PopEnables();
  glBlendFunc(rs.blender.BlendSrc, rs.blender.BlendDst);
  glAlphaFunc(GL_GEQUAL, kAlphaReference);
  if (saved.blend) glEnable(GL_BLEND);
  if (saved.depthTest) glEnable(GL_DEPTH_TEST);
  if (saved.alphaTest) glEnable(GL_ALPHA_TEST);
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

Quad QuadOf(const RectangleCorners &c) {
  const float sx = rs.screen.ScaleX, sy = rs.screen.ScaleY;
  const float x0 = c.x0 * sx, x1 = c.x1 * sx, y0 = c.y0 * sy, y1 = c.y1 * sy;
  return {{x1, x0, x0, x1}, {y1, y1, y0, y0}};
}

// Render-target pixels the quad covers, for the task's work bound.
uint64_t CoveredPixels(const Quad &q) {
  const auto span = [](const float(&v)[4]) {
    const float low = std::clamp(std::min(std::min(v[0], v[1]), std::min(v[2], v[3])), 0.0f,
                                 static_cast<float>(kTargetSize));
    const float high = std::clamp(std::max(std::max(v[0], v[1]), std::max(v[2], v[3])), 0.0f,
                                  static_cast<float>(kTargetSize));
    return static_cast<uint64_t>(high - low) + 1;
  };
  return span(q.x) * span(q.y);
}

// Each rectangle counts toward the task's bounds on draws and area.
void CountRectangle(const Quad &q) {
  CountPrimitives(1);
  CountPixels(CoveredPixels(q));
}

void DrawQuad(const Quad &q, float z) {
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) glVertex3f(q.x[i], q.y[i], z);
  glEnd();
}

void DrawTexturedQuad(const Quad &q, float z, const float (&s)[4], const float (&t)[4]) {
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(s[i], t[i]);
    glVertex3f(q.x[i], q.y[i], z);
  }
  glEnd();
}

uint32_t RectangleBlenderMode(uint32_t cycleType) {
  // Fill mode blends as two-cycle.
  return cycleType == kFillCycle ? kBlenderTwoCycle : cycleType;
}

// Binds the texture of the first pass; false when the pass samples none.
bool BindRectangleTexture(uint32_t F, uint32_t G, uint32_t tile, bool frameSampling) {
  if (((F | G) & kTextureFlags) == 0) {
    glDisable(GL_TEXTURE_2D);
    return false;
  }
  TextureState &textures = rs.textures;
  const uint32_t savedMode = textures.TexMode;
  textures.TexMode = TexModeFromFlags(F, G);
  glEnable(GL_TEXTURE_2D);
  if (frameSampling) {
    // The frame being drawn, as last copied into the scratch target.
    BindTargetTexture(kScratchSlot);
  } else {
    const int32_t savedTile = textures.CurrentTileIndex;
    textures.CurrentTileIndex = static_cast<int32_t>(tile);
    BindTileTexture();
    textures.CurrentTileIndex = savedTile;
  }
  textures.TexMode = savedMode;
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
  const SavedFrame saved = BeginFrame();
  const uint32_t cycleType = rs.rdp.CycleType;
  const CombinerResult passes = RectanglePasses(cycleType);
  ApplyBlender(RectangleBlenderMode(cycleType));
  if (passes.ColorFlags1 == UseZeroAlpha) {
    PopEnables();
    return;
  }
  glBlendFunc(rs.blender.BlendSrc, rs.blender.BlendDst);
  glAlphaFunc(GL_GEQUAL, kAlphaReference);
  glEnable(GL_BLEND);
  PushRectangleProjection();

  const bool textured =
      BindRectangleTexture(passes.ColorFlags1, passes.AlphaFlags1, rect.tile, frameSampling);
  const std::array<float, 4> colour = RectangleColour(passes.ColorFlags1, passes.AlphaFlags1);
  glColor4f(colour[0], colour[1], colour[2], colour[3]);
  if (textured) {
    const TextureState &textures = rs.textures;
    const RectangleTexCoords &cs = textures.CoordTileS ? next : own;
    const RectangleTexCoords &ct = textures.CoordTileT ? next : own;
    const float ds = textures.CoordDivisorS, dt = textures.CoordDivisorT;
    const float s0 = cs.s0 / ds, s1 = cs.s1 / ds, t0 = ct.t0 / dt, t1 = ct.t1 / dt;
    DrawTexturedQuad(quad, z, {s1, s0, s0, s1}, {t1, t1, t0, t0});
  } else {
    DrawQuad(quad, z);
  }
  if (passes.PassCount == 2) {
    // A second pass of shade alone: white, added over the first.
    glBlendFunc(rs.blender.BlendSrc, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawQuad(quad, z);
  }
  EndFrame(saved);
}

}  // namespace

void FillRectangleCommand() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  // A game clears its depth buffer by filling it as the colour image.
  if (CurrentColorImageAddress() == rs.rdp.DepthImageAddress) {
    rs.framebuffer.DepthClearPending = 1;
    return;
  }
  const RectangleCorners corners = CornersOf(SignedCoordinate(w1 >> 12), SignedCoordinate(w1),
                                             SignedCoordinate(w0 >> 12), SignedCoordinate(w0));
  const float z = RectangleDepth(1.0f);
  const SavedFrame saved = BeginFrame();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  ApplyBlender(rs.rdp.CycleType);
  glBlendFunc(rs.blender.BlendSrc, rs.blender.BlendDst);
  PushRectangleProjection();
  const RdpColor &colour = rs.rdp.CycleType == kFillCycle ? rs.rdp.FillColor : rs.rdp.PrimColor;
  glColor4fv(colour.components);
  const Quad quad = QuadOf(corners);
  CountRectangle(quad);
  DrawQuad(quad, z);
  EndFrame(saved);
}

void TextureRectangleCommand() {
  const TextureRectangle rect = DecodeTextureRectangle();
  // The two half-word commands that carry s, t and the steps are consumed.
  SkipCommands(2);
  DrawTextureRectangle(rect, rs.rdp.FramebufferTextureFlag != 0);
}

}  // namespace kova
