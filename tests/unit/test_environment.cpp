// What every in-process test starts from, whatever ran before it and
// whatever its fixture does: the plugin as the library has it at load, an
// empty interrupt log, no settings file in the test folder, the test
// programs' bound on the unknown-microcode wait, and no OpenGL context.
// A task whose family nobody chose gives up after a few prompts instead of
// hanging the run, and its prompts pass on the test clock, at once.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "plugin_reset.h"
#include "settings_file_support.h"
#include "test_clock.h"
#include "test_host.h"

namespace kova::test {
namespace {

struct TestStart : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    ResetPlugin();
    InterruptLog().clear();
    UseFreshSettingsFile();
    settings::BoundUnknownMicrocodeWait(kTestPromptsBeforeGivingUp);
  }
  // A fixture that left its GL test open does not hand its context on.
  void OnTestEnd(const ::testing::TestInfo &) override { EndGlTest(); }
};

// The driver's entry points, which the plugin looks up at its first context
// and keeps for the life of the process, are looked up before the first
// test: no test finds them looked up or not by which tests ran before it.
struct EntryPoints : ::testing::Environment {
  void SetUp() override {
    ASSERT_TRUE(BeginGlTest());
    EndGlTest();
  }
};

// Before the run starts, as the test program's objects are made.
const bool registered = [] {
  UseTestClock();
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestStart);
  ::testing::AddGlobalTestEnvironment(new EntryPoints);
  return true;
}();

}  // namespace
}  // namespace kova::test
