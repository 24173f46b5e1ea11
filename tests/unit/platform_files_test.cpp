// The host folder the captures use.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "capture/capture.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "plugin_reset.h"
#include "temp_folder.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

TEST(CaptureFolders, TheHostFolderIsFoundOnceAndKept) {
  ResetPlugin();
  const char *folder = capture::ExecutableFolderText();
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(std::string(folder), fs::canonical("/proc/self/exe").parent_path().string() + "/");
  // A folder already known is used as it is.
  std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "/elsewhere/");
  EXPECT_STREQ(capture::ExecutableFolderText(), "/elsewhere/");
  ResetPlugin();
}

}  // namespace
}  // namespace kova::test
