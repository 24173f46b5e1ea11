/*
 * Calls the plugin's exported functions as a host would and checks what comes back: the info
 * record, the interrupts of a display-list task, the drawable size and the exports that do
 * nothing. The task tests place a list in the fixture's memory, run it and compare the order of
 * interrupt values in its log. The other tests need no list, and the one for the drawable area
 * resets the plugin before each case, because the global render state outlives it.
 */
#include "host/host_interface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/render_state.h"
#include "engine_fixture.h"
#include "kova/plugin.h"
#include "plugin_reset.h"

namespace kova::test {
namespace {

TEST(GetDllInfo, FillsTheHostRecord) {
  unsigned char record[112];
  // The filler makes a field left unwritten visible: normalMemory must read 0, which zeroed memory
  // would give by chance.
  std::memset(record, 0xCC, sizeof record);
  GetDllInfo(reinterpret_cast<PluginInfo *>(record));
  EXPECT_EQ(record[0] | record[1] << 8, 0x0103);
  EXPECT_EQ(record[2] | record[3] << 8, 2);
  EXPECT_STREQ(reinterpret_cast<char *>(record + 4), "KOVA OpenGL v0.9.5 02/13/2016");
  int32_t normalMemory, memoryBswaped;
  std::memcpy(&normalMemory, record + 104, 4);
  std::memcpy(&memoryBswaped, record + 108, 4);
  EXPECT_EQ(normalMemory, 0);
  EXPECT_EQ(memoryBswaped, 1);
}

using ProcessDListTest = EngineTest;

TEST_F(ProcessDListTest, RaisesDisplayThenSignalInterruptKeepingOtherBits) {
  // A bit already pending must survive: 0x04 | 0x20 = 0x24, then | 0x01 = 0x25.
  host.MI_INTR_REG = 0x04;
  List(0, 0x1000).enddl();
  RunList(0, 0x1000);
  ASSERT_EQ(InterruptLog().size(), 2u);
  EXPECT_EQ(InterruptLog()[0], 0x24u);  // display processor first
  EXPECT_EQ(InterruptLog()[1], 0x25u);
  EXPECT_EQ(host.MI_INTR_REG, 0x25u);
}

TEST_F(ProcessDListTest, RaisesInterruptsForAnEmptyList) {
  RunList(0, 0x5000);
  ASSERT_EQ(InterruptLog().size(), 2u);
  EXPECT_EQ(InterruptLog()[0], 0x20u);
  EXPECT_EQ(InterruptLog()[1], 0x21u);
}

TEST_F(ProcessDListTest, ReadsTheListAddressFromTheTaskHeader) {
  List(0, 0x6000).spnoop().raw(0xC0000000, 0).enddl();
  PokeWord(host.dmem, 0xFF0, 0x6000);
  WriteCartridgeFamily(0);
  ProcessDList();
  // The no-op, the raw command and the end command make 3, so the list at 0x6000 ran to its end.
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);
}

struct DrawableCase {
  bool statusBar;
  bool fullScreen;
  int32_t width;
  int32_t height;
};

TEST(InitiateGFX, DrawableAreaLeavesOutTheStatusBarInWindowedMode) {
  const DrawableCase cases[] = {
      {false, false, 640, 480},
      {true, false, 640, 460},
      {true, true, 640, 480},
  };
  for (const DrawableCase &c : cases) {
    ResetPlugin();
    TestHost host;
    host.withStatusBar = c.statusBar;
    rs.host.FullScreenActive = c.fullScreen;
    EXPECT_EQ(InitiateGFX(host.Info()), 1);
    EXPECT_EQ(rs.screen.DrawableWidth, c.width);
    EXPECT_EQ(rs.screen.DrawableHeight, c.height);
    // The scale follows the reduced area: with the status bar in a window, 460 / 240 is about
    // 1.917 instead of 2.
    EXPECT_FLOAT_EQ(rs.screen.ScaleX, c.width / 320.0f);
    EXPECT_FLOAT_EQ(rs.screen.ScaleY, c.height / 240.0f);
  }
}

TEST(LibraryEntry, ForgetsTheSelectedFamilyAtEveryNotification) {
  rs.settings.MicrocodeFamily = 4;
  rs.settings.SavePending = 1;
  host::LibraryEntry(nullptr);
  EXPECT_EQ(rs.settings.MicrocodeFamily, -1);
  EXPECT_EQ(rs.settings.SavePending, 0u);
}

TEST(EmptyExports, ReturnAtOnceWhateverTheyAreGiven) {
  ProcessRDPList();
  UpdateScreen();
  DrawScreen();
  MoveScreen(-5, 100000);
  ViStatusChanged();
  ViWidthChanged();
  ShowCFB();
  SetMaxTextureMem(0xFFFFFFFF);
  SetOnScreenText(nullptr);
  FBGetFrameBufferInfo(nullptr);
  FBRead(0xFFFFFFFF);
  FBWrite(0, 0xFFFFFFFF);
  FBWList(nullptr, 7);
  // Starting at -1 shows that the zeros below are written by the call.
  int width = -1, height = -1;
  ReadScreen2(nullptr, &width, &height, 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

}  // namespace
}  // namespace kova::test
