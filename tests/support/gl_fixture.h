// A real OpenGL context for tests: Mesa, headless.
#pragma once

#include <gtest/gtest.h>

#include "backend/gl_extensions.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "plugin_reset.h"

namespace kova::test {

// Each GL test has a context of its own, made for it and deleted after it:
// whatever a test changes (enables, bindings, client arrays, matrices,
// framebuffer objects, textures) goes with its context, and the next test
// starts from OpenGL's initial state. The backend's shadow forgets what it
// knew at both ends, so that it never claims a value of another context.
// BeginGlTest makes the context current and looks up its entry points and
// texture sizes; a GL test still open (its fixture forgot EndGlTest) is
// ended first.
::testing::AssertionResult BeginGlTest();
// Deletes the context of the GL test in progress, if any; no context is
// current afterwards.
void EndGlTest();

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
  // The plugin as the library has it at load, on a context of the test's
  // own.
  void SetUp() override {
    ResetPlugin();
    ASSERT_TRUE(BeginGlTest());
  }
  void TearDown() override { EndGlTest(); }
};

}  // namespace kova::test
