// The platform's folder functions and the host folder the captures use.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "capture/capture.h"
#include "core/render_state.h"
#include "platform/platform.h"
#include "temp_folder.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

TEST(PlatformFolders, ExistenceAndCreation) {
  TempFolder temp;
  const fs::path folder = temp.path / "made";
  const fs::path file = temp.path / "file";
  std::fclose(std::fopen(file.c_str(), "w"));

  EXPECT_FALSE(platform::FolderExists(folder.c_str()));
  EXPECT_TRUE(platform::CreateFolder(folder.c_str()));
  EXPECT_TRUE(platform::FolderExists(folder.c_str()));
  EXPECT_FALSE(platform::CreateFolder(folder.c_str()));  // already there
  EXPECT_FALSE(platform::FolderExists(file.c_str()));    // a file is no folder
  EXPECT_FALSE(platform::CreateFolder(file.c_str()));
  EXPECT_FALSE(platform::CreateFolder((temp.path / "a" / "b").c_str()));  // parents are not made
  EXPECT_FALSE(platform::FolderExists(nullptr));
  EXPECT_FALSE(platform::CreateFolder(nullptr));
}

TEST(PlatformFolders, ExecutableFolderIsTheRunningProgramsWithASeparator) {
  const std::string expected = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  char folder[4096];
  ASSERT_TRUE(platform::ExecutableFolder(folder, sizeof folder));
  EXPECT_EQ(std::string(folder), expected);

  char tooSmall[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(platform::ExecutableFolder(tooSmall, sizeof tooSmall));
  EXPECT_EQ(tooSmall[0], '\0');
}

TEST(CaptureFolders, TheHostFolderIsFoundOnceAndKept) {
  ResetRenderState();
  const char *folder = capture::ExecutableFolderText();
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(std::string(folder), fs::canonical("/proc/self/exe").parent_path().string() + "/");
  // A folder already known is used as it is.
  std::snprintf(rs.capture.ExecutableFolder, sizeof rs.capture.ExecutableFolder, "/elsewhere/");
  EXPECT_STREQ(capture::ExecutableFolderText(), "/elsewhere/");
  ResetRenderState();
}

}  // namespace
}  // namespace kova::test
