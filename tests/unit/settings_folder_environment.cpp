// Every in-process test keeps its settings file in a temporary folder, even a
// test that runs a task without the engine fixture; and a task whose family
// nobody chose gives up after a few prompts instead of hanging the run.
#include <gtest/gtest.h>

#include "settings_file_support.h"

namespace kova::test {
namespace {

struct SettingsFolderEnvironment : ::testing::Environment {
  void SetUp() override {
    UseFreshSettingsFile();
    settings::BoundUnknownMicrocodeWait(kTestPromptsBeforeGivingUp);
  }
};

const ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SettingsFolderEnvironment);

}  // namespace
}  // namespace kova::test
