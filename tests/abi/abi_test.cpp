// The built plugin, loaded with dlopen and driven in the host's call order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plugin_library.h"
#include "temp_folder.h"
#include "test_host.h"

namespace kova::test {
namespace {

class LoadedPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(replay::LoadPlugin(KOVA_PLUGIN_PATH, plugin, error)) << error;
    InterruptLog().clear();
  }
  void TearDown() override { replay::UnloadPlugin(plugin); }

  replay::PluginLibrary plugin;
  TestHost host;
};

TEST_F(LoadedPlugin, DescribesItselfAsAGraphicsPlugin) {
  PluginInfo info = {};
  plugin.GetDllInfo(&info);
  EXPECT_EQ(info.Version, 0x0103);
  EXPECT_EQ(info.Type, 2);
  EXPECT_STREQ(info.Name, "KOVA OpenGL v0.9.5 02/13/2016");
  EXPECT_EQ(info.MemoryBswaped, 1);
}

TEST_F(LoadedPlugin, RunsATaskInTheHostCallOrderAndRaisesBothInterrupts) {
  PluginInfo info = {};
  plugin.GetDllInfo(&info);
  ASSERT_EQ(plugin.InitiateGFX(host.Info()), 1);
  plugin.RomOpen();
  host.SetDisplayList(0x1000);
  host.MI_INTR_REG = 0x100;
  plugin.ProcessDList();
  ASSERT_EQ(InterruptLog().size(), 2u);
  EXPECT_EQ(InterruptLog()[0], 0x120u);
  EXPECT_EQ(InterruptLog()[1], 0x121u);
  int width = -1, height = -1;
  plugin.ReadScreen2(nullptr, &width, &height, 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  plugin.RomClosed();
  plugin.CloseDLL();
}

TEST_F(LoadedPlugin, CaptureScreenCreatesTheHostsFolder) {
  ASSERT_EQ(plugin.InitiateGFX(host.Info()), 1);
  TempFolder temp;
  const std::filesystem::path folder = temp.path / "Screenshots";
  plugin.CaptureScreen(folder.c_str());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  plugin.CaptureScreen(folder.c_str());  // already there
  plugin.CaptureScreen(nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace kova::test
