// A real OpenGL context for tests: Mesa, headless. One context per test
// program, made current before each test.
#pragma once

#include <gtest/gtest.h>

#include "backend/gl_extensions.h"
#include "core/gl.h"
#include "platform/platform.h"

namespace kova::test {

// Creates the context on first use; fails the test if none can be had.
const platform::GlContext &SharedGlContext();

// Makes the shared context current, takes its texture sizes, forgets errors
// an earlier test left behind and saves the whole GL state; EndGlTest puts
// it back.
inline ::testing::AssertionResult BeginGlTest() {
  if (!platform::MakeGlContextCurrent(SharedGlContext())) {
    return ::testing::AssertionFailure() << "no OpenGL context";
  }
  gl::LoadTextureSizes();
  while (glGetError() != GL_NO_ERROR) {
  }
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  return ::testing::AssertionSuccess();
}
inline void EndGlTest() { glPopAttrib(); }

// The texture sizes of a context, as the texture cache sees them, set for
// the life of the object and then put back: a context without textures of
// any size, or with a smaller largest size, on the real one.
class ScopedTextureSizes {
 public:
  ScopedTextureSizes(bool nonPowerOfTwo, GLint maxSize)
      : nonPowerOfTwo_(gl::NonPowerOfTwoTextures), maxSize_(gl::MaxTextureSize) {
    gl::NonPowerOfTwoTextures = nonPowerOfTwo;
    gl::MaxTextureSize = maxSize;
  }
  explicit ScopedTextureSizes(bool nonPowerOfTwo)
      : ScopedTextureSizes(nonPowerOfTwo, gl::MaxTextureSize) {}
  ~ScopedTextureSizes() {
    gl::NonPowerOfTwoTextures = nonPowerOfTwo_;
    gl::MaxTextureSize = maxSize_;
  }
  ScopedTextureSizes(const ScopedTextureSizes &) = delete;
  ScopedTextureSizes &operator=(const ScopedTextureSizes &) = delete;

 private:
  bool nonPowerOfTwo_;
  GLint maxSize_;
};

class GlTest : public ::testing::Test {
 protected:
  // The context outlives each test: the state a test changes is put back
  // afterwards so that no test sees another's enables, blend function, depth
  // or scissor.
  void SetUp() override {
    ASSERT_TRUE(BeginGlTest());
    attributesPushed_ = true;
  }
  void TearDown() override {
    if (attributesPushed_) EndGlTest();
  }

 private:
  bool attributesPushed_ = false;
};

}  // namespace kova::test
