// Draw submission: into the selected framebuffer, bound first if another is.
// The matrices, colour and vertices of drawings of one's own (rectangles,
// backgrounds, the picture of a frame) and the client arrays and fog of a
// batch of triangles.
#include "backend/backend.h"
#include "backend/gl_extensions.h"
#include "core/runtime.h"

namespace kova::backend {

namespace {

// The framebuffer has to be settled before glBegin, since OpenGL accepts little more than vertex
// data until glEnd and would refuse a bind in between.
void Begin(GLenum mode) {
  ApplyFramebuffer();
  glBegin(mode);
}

}  // namespace

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) {
  ApplyFramebuffer();
  glDrawElements(mode, count, type, indices);
}

// Brings culling, shading and fog to what one batch needs. The shadow is compared as a whole
// first, so an unchanged batch costs a few tests and no setter calls. Fog always comes out
// switched off, so a caller that wants it must enable it after this call.
void SetPassState(const PassState &state) {
  // Every batch of triangles comes here; most find everything as it was.
  const GlShadow &gl = rt.backend.gl;
  const bool culled = state.cullFront || state.cullBack;
  const uint32_t face = state.cullFront && state.cullBack ? GL_FRONT_AND_BACK
                        : state.cullFront                 ? GL_FRONT
                                                          : GL_BACK;
  constexpr uint32_t kSwitches = 1u << kCapCullFace | 1u << kCapFog;
  const uint32_t wanted = culled ? 1u << kCapCullFace : 0u;
  const GLenum shading = state.flatShading ? GL_FLAT : GL_SMOOTH;
  // Both switches must be known as well as right: an unknown bit may read as off while OpenGL has
  // it on. With no culling wanted is 0, and the face is then left out of the test because OpenGL
  // ignores it while culling is off.
  if ((gl.enablesKnown & kSwitches) == kSwitches && (gl.enablesOn & kSwitches) == wanted &&
      (!culled || (gl.cullFace.known && gl.cullFace.value == face)) && gl.shadeModel.known &&
      gl.shadeModel.value == shading) {
    return;
  }
  if (culled) SetCullFace(face);
  SetCapability(kCapCullFace, culled);
  SetShadeModel(shading);
  SetCapability(kCapFog, false);
}

void LoadIdentity() { glLoadIdentity(); }

void MultiplyOrtho(double left, double right, double bottom, double top, double nearValue,
                   double farValue) {
  glOrtho(left, right, bottom, top, nearValue, farValue);
}

void PushMatrix() { glPushMatrix(); }

void PopMatrix() { glPopMatrix(); }

void SetColor(float red, float green, float blue, float alpha) {
  glColor4f(red, green, blue, alpha);
}

void DrawImmediate(const ImmediateDraw &draw) {
  Begin(draw.mode);
  // One colour before the first vertex holds for all of them. With null bytes the current colour
  // stays, such as one from SetColor. Any size but 3 is read as four bytes.
  if (draw.colorBytes != nullptr) {
    (draw.colorSize == 3 ? glColor3ubv : glColor4ubv)(draw.colorBytes);
  }
  for (int32_t i = 0; i < draw.count; ++i) {
    const ImmediateVertex &v = draw.vertices[i];
    if (draw.textured) glTexCoord2f(v.s, v.t);
    if (draw.positionSize == 2) {
      glVertex2f(v.x, v.y);
    } else {
      glVertex3f(v.x, v.y, v.z);
    }
  }
  glEnd();
}

// OpenGL keeps these pointers and reads through them only when drawing, so the arrays must outlive
// the DrawElements call that follows. Positions, colours and texture coordinates share one stride;
// fog values lie in a packed array of their own. Switching the arrays on is left to
// SetClientArray.
void SetVertexArrays(const VertexArrayLayout &layout) {
  glVertexPointer(4, GL_FLOAT, layout.stride, layout.positions);
  glColorPointer(4, GL_FLOAT, layout.stride, layout.colors);
  glTexCoordPointer(2, GL_FLOAT, layout.stride, layout.texCoords);
  if (gl::FogCoordPointer != nullptr) gl::FogCoordPointer(GL_FLOAT, 0, layout.fog);
}

bool HasFogCoordinates() { return gl::FogCoordPointer != nullptr; }

// Fog thins linearly between the two distances: with start 10 and end 20, a coordinate of 15 keeps
// half of the fragment's colour. The distance is taken from the per-vertex coordinates instead of
// the depth, so this belongs to contexts where HasFogCoordinates is true.
void SetLinearFog(float start, float end, const float (&color)[4]) {
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, start);
  glFogf(GL_FOG_END, end);
  glFogi(gl::kFogCoordinateSource, static_cast<GLint>(gl::kFogCoordinate));
  glFogfv(GL_FOG_COLOR, color);
}

void SetFogColor(const float (&color)[4]) { glFogfv(GL_FOG_COLOR, color); }

}  // namespace kova::backend
