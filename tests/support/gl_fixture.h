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
  void SetUp() override {
    ASSERT_TRUE(platform::MakeGlContextCurrent(SharedGlContext())) << "no OpenGL context";
  }
};

}  // namespace kova::test
