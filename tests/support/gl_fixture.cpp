/*
 * Creates one OpenGL context on the first call and returns it from then on.
 */
#include "gl_fixture.h"

namespace kova::test {

const platform::GlContext &SharedGlContext() {
  static platform::GlContext context = [] {
    platform::GlContext gl;
    platform::CreateGlContext(nullptr, {1024, 1024}, gl);
    return gl;
  }();
  return context;
}

}  // namespace kova::test
