// EngineTest with an OpenGL context of its own current, for commands that
// change OpenGL state or draw.
#pragma once

#include "engine_fixture.h"
#include "gl_fixture.h"

namespace kova::test {

class EngineGlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(BeginGlTest());
  }
  void TearDown() override { EndGlTest(); }
};

}  // namespace kova::test
