// The OpenGL state every render target starts from, and whether there is a
// context to hold it.
#include "backend/backend.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "screen/screen_geometry.h"

namespace kova::screen {

bool HasGlContext() { return rs.output.Gl.context != nullptr; }

void InitializeGlState() {
  backend::SetViewport(0, 0, rs.screen.DrawableWidth, rs.screen.DrawableHeight);
  backend::SetMatrixMode(GL_PROJECTION);
  backend::LoadIdentity();
  ResetScreenGeometry();
  // This multiplies the current matrix, so it needs the identity loaded above and the bounds
  // ResetScreenGeometry has just set; equal bounds would add no projection.
  ApplyDisplayBounds();
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::LoadIdentity();
  backend::SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  backend::SetShadeModel(GL_SMOOTH);
  // An 8-bit alpha of 5 (0.0196) fails this test and 6 (0.0235) passes.
  backend::SetAlphaFunction(GL_GEQUAL, kAlphaReference);
  backend::SetCapability(kCapAlphaTest, false);
  backend::SetBlendFunction(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  backend::SetCapability(kCapBlend, false);
  backend::SetFrontFace(GL_CCW);
  backend::SetCapability(kCapCullFace, false);
  backend::SetDepthFunction(GL_LEQUAL);
  backend::SetCapability(kCapDepthTest, true);
  backend::SetPerspectiveCorrectionHint(GL_NICEST);
  backend::SetCapability(kCapBlend, true);
  backend::SetCapability(kCapAlphaTest, true);
  // Projection is still the current matrix mode on return, and its identity replaces the
  // orthographic projection multiplied in above, so code that needs one must apply it again.
  backend::SetMatrixMode(GL_PROJECTION);
  backend::LoadIdentity();
}

}  // namespace kova::screen
