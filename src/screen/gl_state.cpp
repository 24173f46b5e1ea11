// The OpenGL state every render target starts from, and whether there is a
// context to hold it.
#include "core/gl.h"
#include "core/render_state.h"
#include "screen/screen_geometry.h"

namespace kova::screen {

bool HasGlContext() { return rs.output.Gl.context != nullptr; }

void InitializeGlState() {
  glViewport(0, 0, rs.screen.DrawableWidth, rs.screen.DrawableHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  ResetScreenGeometry();
  ApplyDisplayBounds();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glShadeModel(GL_SMOOTH);
  glAlphaFunc(GL_GEQUAL, kAlphaReference);
  glDisable(GL_ALPHA_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
}

}  // namespace kova::screen
