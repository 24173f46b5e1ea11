#include "gl_fixture.h"

#include "backend/backend.h"

namespace kova::test {

namespace {

// The context of the GL test in progress; none between tests.
platform::GlContext testContext;

}  // namespace

::testing::AssertionResult BeginGlTest() {
  EndGlTest();
  if (!platform::CreateGlContext(nullptr, {1024, 1024}, testContext) ||
      !platform::MakeGlContextCurrent(testContext)) {
    EndGlTest();
    return ::testing::AssertionFailure() << "no OpenGL context";
  }
  // As the plugin does for a context of its own.
  gl::LoadFramebufferEntryPoints();
  // The shadow held what an earlier context was told: it knows nothing of
  // this one, and nothing is bound yet.
  backend::ForgetGlState();
  backend::SelectFramebuffer(0);
  return ::testing::AssertionSuccess();
}

void EndGlTest() {
  if (testContext.context == nullptr) return;
  platform::DestroyGlContext(testContext);
  // The names the plugin holds belonged to the context that is gone, and
  // so did the state the shadow knew.
  backend::ForgetGlState();
  backend::SelectFramebuffer(0);
}

}  // namespace kova::test
