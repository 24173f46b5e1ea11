/*
 * Tests the settings dialog without a window: a test opens it, sends control ids and values as a
 * window would, then checks the global state rs. Opening copies live settings to pending fields of
 * rs.dialog, and clicks and list choices change those. Apply and OK carry them into rs.settings,
 * while the gamma slider acts at once. Where the settings file matters, a test writes it at path
 * and runs a task with ProcessDList, which reads the cartridge's section again. One test works the
 * dialog from a second thread while a task waits.
 */
#include "host/dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "plugin_reset.h"
#include "settings_file_support.h"
#include "test_clock.h"

namespace kova::test {
namespace {

using namespace host;

constexpr char kSection[] = "[033F4C13-319EE7A7-C:45]\r\n";

// The dialog driven as its window would drive it, by control id. There is no
// window here: the window and page handles only need to be distinct.
class Dialog : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    UseTestCartridge();
    settings::CopyCartridgeHeader();
    rs.output.OutputWindow = &outputWindow;
  }
  // rs is global while the window and page records belong to the fixture, so the state holding
  // their addresses is reset before they go.
  void TearDown() override { ResetPlugin(); }

  void Open() { InitializeDialog(&window, pages); }

  int window = 0;
  int pageRecords[3] = {};
  void *pages[3] = {&pageRecords[0], &pageRecords[1], &pageRecords[2]};
  // 100 x 100 matches none of the sizes expected from a window mode, so a width still at 100 shows
  // that nothing sized the window.
  KovaWindow outputWindow = {100, 100};
};

TEST_F(Dialog, OpeningShowsTheLastIdentifiedFamilyOrTheFirst) {
  // Pairs of the last identified family and the list row expected for it. -1 stands for none and
  // falls back to row 0.
  const int32_t cases[][2] = {{-1, 0}, {0, 0}, {6, 6}, {8, 8}};
  for (const auto &c : cases) {
    rs.settings.LastIdentifiedFamily = c[0];
    Open();
    EXPECT_EQ(rs.dialog.ListSelection, c[1]) << "last identified " << c[0];
    CloseDialog();
  }
}

TEST_F(Dialog, OpeningReadsGlobalOptionsAndCopiesLiveValuesToPending) {
  WriteWholeFile(path,
                 "[Configuration]\r\nWindowModeNo=4\r\nFullScreenNo=2\r\nDumpTexture=1\r\n"
                 "VRMLOutput=0\r\nRenderResolution=3\r\n");
  SettingsState &s = rs.settings;
  s.VRMLOutput = 1;  // the file wins over the live copy
  s.FrameBuffer = 1;
  s.FogEmulation = 0;
  s.ForceDepth = 1;
  std::strcpy(s.Comments, "notes");
  Open();
  const DialogState &d = rs.dialog;
  EXPECT_EQ(d.Window, &window);
  EXPECT_EQ(d.Pages[2], pages[2]);
  EXPECT_EQ(s.WindowModeNo, 4);
  EXPECT_EQ(s.VRMLOutput, 0u);
  EXPECT_EQ(d.PendingWindowModeNo, 4);
  EXPECT_EQ(d.PendingFullScreenNo, 2);
  EXPECT_EQ(s.RenderResolution, 3);
  EXPECT_EQ(d.PendingRenderResolution, 3);
  // A checked box is pending as -1 and an unchecked one as 0, while the live setting uses 1:
  // DumpTexture=1 in the file arrives here as -1.
  EXPECT_EQ(d.PendingDumpTexture, -1);
  EXPECT_EQ(d.PendingVRMLOutput, 0);
  EXPECT_EQ(d.PendingFrameBuffer, -1);
  EXPECT_EQ(d.PendingFogEmulation, 0);
  EXPECT_EQ(d.PendingForceDepth, -1);
  EXPECT_STREQ(d.PendingComments, "notes");
}

TEST_F(Dialog, SliderStartsFromTheGammaInUse) {
  const struct {
    float gamma;
    // The position is 100 plus a hundred times the gamma, so -1 to 1 spans 0 to 200: -0.6 gives
    // 40, and 0.255 gives the whole number 125.
    int32_t position;
  } cases[] = {{0.5f, 150}, {0.0f, 100}, {-0.6f, 40}, {1.0f, 200}, {-1.0f, 0}, {0.255f, 125}};
  for (const auto &c : cases) {
    rs.output.Gamma = c.gamma;
    Open();
    EXPECT_EQ(rs.dialog.SliderPosition, c.position) << c.gamma;
    // The gamma itself is kept beside the position, which is too coarse to restore it: 125 would
    // lead back to 0.25, not 0.255.
    EXPECT_EQ(rs.dialog.GammaAtOpening, c.gamma);
    CloseDialog();
  }
}

TEST_F(Dialog, SliderSetsGammaAtOnceAndCancelRestoresIt) {
  rs.output.Gamma = 0.5f;
  Open();
  EXPECT_EQ(rs.dialog.SliderPosition, 150);
  // Moving the slider reverses the formula: (40 - 100) / 100 = -0.6. The return value is the
  // position the slider is to show.
  EXPECT_EQ(DialogSliderMoved(kControlGamma, 40), 40);
  EXPECT_FLOAT_EQ(rs.output.Gamma, -0.6f);
  EXPECT_FLOAT_EQ(rs.dialog.PendingGamma, -0.6f);
  // Past the end of its range the slider is set back to it.
  EXPECT_EQ(DialogSliderMoved(kControlGamma, 250), 200);
  EXPECT_FLOAT_EQ(rs.output.Gamma, 1.0f);
  DialogCommand(kControlCancel);
  EXPECT_EQ(rs.output.Gamma, 0.5f);
  EXPECT_EQ(rs.dialog.Window, nullptr);
}

TEST_F(Dialog, CloseBoxKeepsTheGammaOfTheSlider) {
  rs.output.Gamma = 0.5f;
  Open();
  DialogSliderMoved(kControlGamma, 60);
  // Unlike Cancel, closing does not go back to the opening gamma: the live value stays at (60 -
  // 100) / 100 = -0.4.
  CloseDialog();
  EXPECT_FLOAT_EQ(rs.output.Gamma, -0.4f);
  EXPECT_EQ(rs.dialog.Window, nullptr);
  EXPECT_EQ(rs.dialog.Pages[0], nullptr);
}

TEST_F(Dialog, CheckBoxesToggleTheirPendingValueOnly) {
  const struct {
    int32_t control;
    int32_t DialogState::*pending;
  } boxes[] = {
      {kControlDumpTexture, &DialogState::PendingDumpTexture},
      {kControlVRMLOutput, &DialogState::PendingVRMLOutput},
      {kControlFrameBuffer, &DialogState::PendingFrameBuffer},
      {kControlFogEmulation, &DialogState::PendingFogEmulation},
      {kControlForceDepth, &DialogState::PendingForceDepth},
  };
  Open();
  for (const auto &box : boxes) {
    DialogCommand(box.control);
    EXPECT_EQ(rs.dialog.*box.pending, -1) << box.control;
    // Each pending value is 0 or -1, so a sum of -1 means one box is set; a click that reached a
    // second box would give -2. The second click below returns the box to 0 for the next round.
    int32_t checked = 0;
    for (const auto &other : boxes) checked += rs.dialog.*other.pending;
    EXPECT_EQ(checked, -1) << "only " << box.control << " changed";
    DialogCommand(box.control);
    EXPECT_EQ(rs.dialog.*box.pending, 0) << box.control;
  }
  // Nothing is live before the dialog is applied.
  EXPECT_EQ(rs.settings.DumpTexture + rs.settings.FrameBuffer + rs.settings.ForceDepth, 0u);
}

TEST_F(Dialog, ApplyMakesEveryChoiceLiveAndKeepsTheDialogOpen) {
  Open();
  for (int32_t box : {kControlDumpTexture, kControlVRMLOutput, kControlFrameBuffer,
                      kControlFogEmulation, kControlForceDepth}) {
    DialogCommand(box);
  }
  DialogListSelected(kControlWindowMode, 6);
  DialogListSelected(kControlFullScreenMode, 3);
  DialogListSelected(kControlRenderResolution, 5);
  DialogListSelected(kControlFamilyList, 5);
  // Longer than the Comments field, to test the cut: 1023 characters are kept, which leaves room
  // for a terminating zero.
  const std::string longText(2000, 'x');
  DialogTextChanged(kControlComments, longText.c_str());
  DialogCommand(kControlApply);
  const SettingsState &s = rs.settings;
  EXPECT_EQ(s.MicrocodeFamily, 5);
  EXPECT_EQ(s.LastIdentifiedFamily, 5);
  EXPECT_EQ(s.SavePending, 1u);
  EXPECT_EQ(s.WindowModeNo, 6);
  EXPECT_EQ(s.FullScreenNo, 3);
  EXPECT_EQ(s.RenderResolution, 5);
  EXPECT_EQ(s.DumpTexture, 1u);
  EXPECT_EQ(s.VRMLOutput, 1u);
  EXPECT_EQ(s.FrameBuffer, 1u);
  EXPECT_EQ(s.FogEmulation, 1u);
  EXPECT_EQ(s.ForceDepth, 1u);
  EXPECT_EQ(std::string(s.Comments), longText.substr(0, 1023));
  EXPECT_EQ(rs.dialog.Window, &window);
  EXPECT_FALSE(FileExists());
  // The window keeps its size: only OK and the saves size it.
  EXPECT_EQ(outputWindow.ClientWidth, 100);
}

TEST_F(Dialog, ApplyTwiceThenCancelKeepsTheAppliedValuesUntilTheNextTask) {
  WriteWholeFile(path, std::string(kSection) + "UCode=0\r\nFrameBuffer=0\r\n");
  ProcessDList();
  ASSERT_EQ(rs.settings.MicrocodeFamily, 0);
  Open();
  DialogListSelected(kControlFamilyList, 3);
  DialogCommand(kControlFrameBuffer);
  DialogCommand(kControlApply);
  // The second Apply copies the same pending values again, so it must not switch the frame buffer
  // back off.
  DialogCommand(kControlApply);
  DialogCommand(kControlCancel);
  EXPECT_EQ(rs.dialog.Window, nullptr);
  EXPECT_EQ(rs.settings.MicrocodeFamily, 3);
  EXPECT_EQ(rs.settings.LastIdentifiedFamily, 3);
  EXPECT_EQ(rs.settings.FrameBuffer, 1u);
  // The task reads the section again, and its UCode=0 and FrameBuffer=0 replace the applied 3 and
  // 1.
  ProcessDList();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 0);
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);
}

// The fog check box draws at the next task: the choice of Apply or OK holds
// over the file's value at the tasks after, until the file's value changes
// or the cartridge closes.
TEST_F(Dialog, FogChoiceHoldsAtTheNextTasksUntilTheFileChangesOrTheCartridgeCloses) {
  const auto fileFog = [this](const char *value) {
    WriteWholeFile(path, std::string(kSection) + "UCode=0\r\nFogEmulation=" + value + "\r\n");
  };
  fileFog("0");
  ProcessDList();
  ASSERT_EQ(rs.settings.FogEmulation, 0u);

  Open();
  DialogCommand(kControlFogEmulation);
  DialogCommand(kControlApply);
  EXPECT_EQ(rs.settings.FogEmulation, 1u);
  // Two tasks, because a choice held for a single one would pass the first check and be lost at
  // the second.
  for (int task = 0; task < 2; ++task) {
    ProcessDList();
    EXPECT_EQ(rs.settings.FogEmulation, 1u) << "task " << task;
  }
  // Off again with OK.
  DialogCommand(kControlFogEmulation);
  // Apply left the dialog open with the box pending at -1, so the click above has returned it to 0
  // by now.
  DialogCommand(kControlOk);
  ProcessDList();
  EXPECT_EQ(rs.settings.FogEmulation, 0u);
  // Apply and OK write nothing: only the saves do.
  EXPECT_EQ(FileText().find("FogEmulation=-1"), std::string::npos);

  // An edit by hand after the choice wins, and the choice does not come
  // back when the file returns to the value it had.
  Open();
  DialogCommand(kControlFogEmulation);
  DialogCommand(kControlOk);
  // -1 in the file counts as checked, so the live value is 1 whether it comes from the choice or
  // the file. The return to 0 below tells them apart: a choice still held would give 1 there.
  fileFog("-1");
  ProcessDList();
  EXPECT_EQ(rs.settings.FogEmulation, 1u);
  fileFog("0");
  ProcessDList();
  EXPECT_EQ(rs.settings.FogEmulation, 0u);

  // A closed cartridge takes its choice along.
  Open();
  DialogCommand(kControlFogEmulation);
  DialogCommand(kControlOk);
  ProcessDList();
  ASSERT_EQ(rs.settings.FogEmulation, 1u);
  rs.settings.SavePending = 0;  // no save question on closing
  // The file still says 0, as it did when the choice was made, so it is the closing that turns the
  // fog off.
  RomClosed();
  ProcessDList();
  EXPECT_EQ(rs.settings.FogEmulation, 0u);
}

TEST_F(Dialog, OkAppliesTakesThePendingGammaClosesAndSizesTheWindow) {
  rs.output.Gamma = 0.25f;
  Open();
  DialogListSelected(kControlWindowMode, 3);
  DialogListSelected(kControlFamilyList, 7);
  DialogCommand(kControlOk);
  EXPECT_EQ(rs.dialog.Window, nullptr);
  EXPECT_EQ(rs.settings.MicrocodeFamily, 7);
  EXPECT_EQ(rs.settings.SavePending, 1u);
  // Untouched, the slider leaves the gamma as it was.
  EXPECT_EQ(rs.output.Gamma, 0.25f);
  EXPECT_EQ(outputWindow.ClientWidth, 640);
  EXPECT_EQ(outputWindow.ClientHeight, 480);
  EXPECT_FALSE(FileExists());
}

TEST_F(Dialog, SaveOfTheMicrocodePageAnsweredNoWritesNothingAndClears) {
  WriteWholeFile(path, std::string(kSection) + "UCode=1\r\n");
  const std::string before = FileText();
  Open();
  DialogListSelected(kControlFamilyList, 4);
  DialogCommand(kControlForceDepth);
  testing::internal::CaptureStderr();
  DialogCommand(kControlSaveSelection);  // nobody answers here: No
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("Do ya want to Save your selected uCode ??"), std::string::npos);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(rs.dialog.Window, nullptr);
  EXPECT_EQ(rs.settings.SavePending, 0u);
  EXPECT_EQ(rs.settings.MicrocodeFamily, 4);
  EXPECT_EQ(rs.settings.ForceDepth, 1u);  // applied, though not saved
  // The window is sized even when the answer is No; with no mode chosen here it becomes 320 wide.
  EXPECT_EQ(outputWindow.ClientWidth, 320);
}

TEST_F(Dialog, SaveOfTheConfigurationPageWritesOnlyGlobalOptions) {
  WriteWholeFile(path, std::string(kSection) + "UCode=1\r\n");
  rs.settings.SavePending = 1;
  Open();
  DialogCommand(kControlDumpTexture);
  DialogCommand(kControlFrameBuffer);  // a cartridge option: not written
  DialogListSelected(kControlWindowMode, 2);
  DialogListSelected(kControlFullScreenMode, 1);
  DialogListSelected(kControlRenderResolution, 2);
  DialogListSelected(kControlFamilyList, 6);  // nor is the family
  DialogSliderMoved(kControlGamma, 120);
  // The slider has already made the gamma 0.2. Setting it to 0 shows that the save takes the
  // pending gamma, (120 - 100) / 100 = 0.2, and not the live one.
  rs.output.Gamma = 0.0f;
  DialogCommand(kControlSaveGlobal);
  // The new section follows the cartridge's, which stays as it was. Check boxes are written as 1
  // or 0, not as the pending -1.
  EXPECT_EQ(FileText(), std::string(kSection) +
                            "UCode=1\r\n"
                            "[Configuration]\r\n"
                            "WindowModeNo=2\r\n"
                            "FullScreenNo=1\r\n"
                            "DumpTexture=1\r\n"
                            "VRMLOutput=0\r\n"
                            "RenderResolution=2\r\n");
  EXPECT_EQ(rs.settings.SavePending, 0u);
  // This save drops the choices that belong to the cartridge, whereas the save of the microcode
  // page applies them.
  EXPECT_EQ(rs.settings.FrameBuffer, 0u);
  EXPECT_EQ(rs.settings.MicrocodeFamily, -1);
  EXPECT_FLOAT_EQ(rs.output.Gamma, 0.2f);
  EXPECT_EQ(rs.dialog.Window, nullptr);
  // No family is known yet, so the window is not sized.
  EXPECT_EQ(outputWindow.ClientWidth, 100);

  // With a family known, the same save sizes the window: mode 2, kept from the first save, is 480
  // wide.
  rs.settings.MicrocodeFamily = 2;
  Open();
  DialogCommand(kControlSaveGlobal);
  EXPECT_EQ(outputWindow.ClientWidth, 480);
}

TEST_F(Dialog, ChoiceFromTheDialogThreadEndsTheUnknownMicrocodeWait) {
  PlaceMicrocode(Microcode::Unknown);
  testing::internal::CaptureStderr();
  HeldClock clock;
  std::thread user([&] {
    // The task waits once it prompts; the choice is seen when the prompt's
    // second has passed.
    EXPECT_TRUE(clock.WaitForPauses(1)) << "the task did not prompt";
    Open();
    DialogListSelected(kControlFamilyList, 0);
    DialogCommand(kControlOk);
    // The choice is complete before the clock runs on, so the task finds it when its pause ends.
    clock.Release();
  });
  // Runs on the test's own thread and returns once the choice has been seen. The state is checked
  // after the join, when the other thread has ended.
  ProcessDList();
  user.join();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(rs.settings.MicrocodeFamily, 0);
  EXPECT_EQ(rs.settings.LastIdentifiedFamily, 0);
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);  // the task ran in the chosen family
}

TEST_F(Dialog, WithoutAWindowSystemDllConfigExplainsTheSettingsFile) {
  testing::internal::CaptureStderr();
  DllConfig(nullptr);
  const std::string help = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rs.dialog.Window, nullptr);
  // Samples of the help, not its whole text: the file's path, the section of the cartridge in use,
  // its keys and lines of the numbered lists.
  for (const std::string &part :
       {settings::SettingsPath(), std::string("[033F4C13-319EE7A7-C:45]"), std::string("UCode="),
        std::string("4 - Ex. Zelda"), std::string("FrameBuffer=-1"), std::string("ForceDepth=-1"),
        std::string("[Configuration]"), std::string("WindowModeNo="), std::string("8 1600x1200"),
        std::string("0 1024x768 32bit 60hz"), std::string("DumpTexture=1"),
        std::string("RenderResolution=<n>"), std::string("1 Window size"),
        std::string("5 Console resolution 4x")}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " in\n" << help;
  }
  // An open dialog is not opened again, and nothing is said.
  Open();
  testing::internal::CaptureStderr();
  DllConfig(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(rs.dialog.Window, &window);
}

TEST(DialogLists, OneLinePerDisplayModeInTheSystemsOrder) {
  const std::vector<std::string> lines = host::DisplayModeLines();
  platform::DisplayMode mode;
  ASSERT_TRUE(platform::EnumDisplayMode(0, mode));
  // Mode 0 exists and the one numbered lines.size() does not, so the list stops where the system's
  // enumeration does.
  ASSERT_FALSE(platform::EnumDisplayMode(static_cast<int32_t>(lines.size()), mode));
  EXPECT_EQ(lines.front(), "1024x768 32bit 60hz ");
  EXPECT_EQ(lines[1], "640x480 32bit 60hz ");
}

}  // namespace
}  // namespace kova::test
