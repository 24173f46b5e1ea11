/*
 * Checks that the OpenGL context behind GlTest can draw with the fixed-function pipeline and give
 * the pixels back, and that the framebuffer and mipmap functions listed by name resolve through
 * platform::GetGlProcAddress.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gl_fixture.h"

namespace kova::test {
namespace {

using HeadlessContext = GlTest;

TEST_F(HeadlessContext, DrawsWithFixedFunctionAndReadsBack) {
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 24);
  glViewport(0, 0, 4, 4);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(1, 0, 0, 1);
  glBegin(GL_QUADS);
  // Both matrices are identity, so corners at -1 and 1 fill the whole 4 by 4 viewport and pixel
  // (1, 1) must be red.
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  unsigned char pixel[4] = {};
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessContext, FramebufferObjectEntryPointsAreThere) {
  for (const char *name :
       {"glGenFramebuffers", "glBindFramebuffer", "glFramebufferTexture",
        "glCheckFramebufferStatus", "glDrawBuffers", "glGenerateMipmap", "glDeleteRenderbuffers"}) {
    EXPECT_NE(platform::GetGlProcAddress(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace kova::test
