// Draw submission: into the selected framebuffer, bound first if another is.
#include "backend/backend.h"

namespace kova::backend {

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) {
  ApplyFramebuffer();
  glDrawElements(mode, count, type, indices);
}

void Begin(GLenum mode) {
  ApplyFramebuffer();
  glBegin(mode);
}

}  // namespace kova::backend
