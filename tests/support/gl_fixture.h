// A real OpenGL context for tests: Mesa, headless. One context per test
// program, made current before each test.
#pragma once

#include <gtest/gtest.h>

#include "core/gl.h"
#include "platform/platform.h"

namespace kova::test {

// Creates the context on first use; fails the test if none can be had.
const platform::GlContext &SharedGlContext();

class GlTest : public ::testing::Test {
 protected:
  // The context outlives each test: the state a test changes is put back
  // afterwards so that no test sees another's enables, blend function, depth
  // or scissor.
  void SetUp() override {
    ASSERT_TRUE(platform::MakeGlContextCurrent(SharedGlContext())) << "no OpenGL context";
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    attributesPushed_ = true;
  }
  void TearDown() override {
    if (attributesPushed_) glPopAttrib();
  }

 private:
  bool attributesPushed_ = false;
};

}  // namespace kova::test
