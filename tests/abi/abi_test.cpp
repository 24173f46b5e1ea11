// The built plugin, loaded with dlopen and driven in the host's call order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plugin_library.h"
#include "temp_files.h"
#include "temp_folder.h"
#include "test_host.h"

namespace kova::test {
namespace {

// A copy of the built plugin in a folder of its own, so that the settings
// file it keeps beside itself lands there.
class LoadedPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string copy = folder.path + "kova_ogl.so";
    std::filesystem::copy_file(KOVA_PLUGIN_PATH, copy);
    std::string error;
    ASSERT_TRUE(replay::LoadPlugin(copy, plugin, error)) << error;
    InterruptLog().clear();
  }
  void TearDown() override { replay::UnloadPlugin(plugin); }

  std::string SettingsPath() const { return folder.path + "kova_ogl.ini"; }

  TemporaryFolder folder;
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
  // The cartridge of the all-zero header, known to run family 0.
  WriteWholeFile(SettingsPath(), "[00000000-00000000-C:00]\r\nUCode=0\r\n");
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

// Identification runs inside ProcessDList and keeps its file beside the
// library: a cartridge set to family 4 whose microcode checksum is unknown
// teaches the checksum.
TEST_F(LoadedPlugin, ProcessDListLearnsTheChecksumInTheFileBesideTheLibrary) {
  PokeWord(host.header, 0x10, 0x12345678);
  PokeWord(host.header, 0x14, 0x9ABCDEF0);
  PokeByte(host.header, 0x3E, 0x50);
  const std::string original =
      "; kept as written\r\n[12345678-9ABCDEF0-C:50]\r\nInternal Name=X\r\nUCode=4\r\n";
  WriteWholeFile(SettingsPath(), original);
  // Every half of the microcode 0x0001: checksum 0xCAF08AEE.
  PokeWord(host.dmem, 0xFD0, 0x200000);
  for (uint32_t i = 0; i < 3072; i += 2) PokeHalf(host.rdram, 0x200000 + i, 1);
  ASSERT_EQ(plugin.InitiateGFX(host.Info()), 1);
  plugin.RomOpen();
  host.SetDisplayList(0x1000);
  plugin.ProcessDList();
  EXPECT_EQ(ReadWholeFile(SettingsPath()), original + "[uCodeCRC]\r\nuCodeCRC-CAF08AEE=4\r\n");
  EXPECT_EQ(InterruptLog().size(), 2u);
  plugin.RomClosed();
  plugin.CloseDLL();
}

// The first cartridge opens before any task has read the file: the window
// mode still comes from it.
TEST_F(LoadedPlugin, RomOpenSizesTheWindowByTheModeInTheFile) {
  WriteWholeFile(SettingsPath(), "[Configuration]\r\nWindowModeNo=3\r\n");
  host.withStatusBar = true;
  ASSERT_EQ(plugin.InitiateGFX(host.Info()), 1);
  plugin.RomOpen();
  EXPECT_EQ(host.window.ClientWidth, 640);
  EXPECT_EQ(host.window.ClientHeight, 480 + host.statusBar.ClientHeight);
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
