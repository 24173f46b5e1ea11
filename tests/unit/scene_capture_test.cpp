// Scene captures in the plugin: when a request starts one, which tasks it
// keeps, which RDRAM pages each task carries, the file it writes (read back
// with the replay tool's reader) and the settings key it sets back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "host/dialog.h"
#include "host/host_interface.h"
#include "plugin_reset.h"
#include "scene.h"
#include "settings/identify.h"
#include "settings_file_support.h"
#include "temp_folder.h"
#include "test_host.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

class SceneCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlugin();
    ASSERT_FALSE(executable.path.empty());
    std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "%s",
                  executable.Text().c_str());
    for (uint32_t i = 0; i < 8; ++i) PokeByte(host.header, 0x20 + i, "GAME:ONE"[i]);
    PokeByte(host.header, 0x3E, 'E');
    host.VI_ORIGIN_REG = 0x100000;
    host.VI_WIDTH_REG = 320;
    host.VI_OTHER[2] = 0x1234;  // VI_TIMING_REG: recorded though not drawn from
    host::StoreHostInfo(host.Info());
    settings::CopyCartridgeHeader();
    UseFreshSettingsFile();
    rs.settings.MicrocodeFamily = 4;
  }
  void TearDown() override { ResetPlugin(); }

  // One graphics task as the plugin brackets it; a frame presented at its
  // start when present is set.
  void Task(bool present = false) {
    capture::BeginSceneTask();
    if (present) capture::NoteFramePresented(0, 640, 480);
    capture::EndSceneTask();
  }

  std::vector<std::string> Captures() const { return FileNames(executable.path / "Captures"); }

  scene::Scene ReadCapture(const std::string &name) const {
    scene::Scene scene;
    std::string error;
    EXPECT_TRUE(scene::ReadSceneFile((executable.path / "Captures" / name).string(), scene, error))
        << error;
    return scene;
  }

  TempFolder executable;
  TestHost host;
};

// The RDRAM writes of a replayed task: address and length of each.
std::vector<std::pair<uint32_t, size_t>> RdramWrites(const scene::SceneTask &task) {
  std::vector<std::pair<uint32_t, size_t>> writes;
  for (const scene::MemoryWrite &write : task.writes) {
    if (write.memory == scene::Target::Rdram)
      writes.emplace_back(write.address, write.bytes.size());
  }
  return writes;
}

TEST_F(SceneCaptureTest, RecordsTheTasksOfTheWantedFramesWithTheirChangedPages) {
  WriteWholeFile(settings::SettingsPath(),
                 "; mine\r\n[Configuration]\r\nCaptureFrames=2\r\nWindowModeNo=1\r\n");
  rs.settings.CaptureFrames = 2;
  PokeWord(host.rdram, 0x8000, 0xCAFEF00D);  // before the capture: in the snapshot
  Task();                                    // armed; no frame yet, nothing kept
  PokeWord(host.dmem, 0xFF0, 0x1000);
  Task(true);  // the first frame: the capture starts with this task
  PokeWord(host.rdram, 0x1234, 0x11223344);
  PokeWord(host.rdram, 0x7FFFFC, 0x55667788);
  host.VI_ORIGIN_REG = 0x140000;
  Task(true);  // frame 1 of 2
  Task();      // nothing changed
  PokeBytes(host.rdram, 0x1235, {0xAB});
  Task(true);  // frame 2: written at the end of this task
  ASSERT_EQ(Captures(), std::vector<std::string>{"GAME_ONE_0000.kscene"});
  EXPECT_EQ(ReadFileText(settings::SettingsPath()),
            "; mine\r\n[Configuration]\r\nCaptureFrames=0\r\nWindowModeNo=1\r\n");

  const scene::Scene scene = ReadCapture("GAME_ONE_0000.kscene");
  EXPECT_EQ(scene.name, "GAME_ONE_0000");
  EXPECT_EQ(scene.frameCount, 2u);
  EXPECT_EQ(scene.frameWidth, 640u);
  EXPECT_EQ(scene.frameHeight, 480u);
  EXPECT_EQ(scene.header[0x20], 'G');
  ASSERT_EQ(scene.tasks.size(), 4u);
  // The first task writes all of RDRAM and DMEM; the later ones DMEM and
  // the pages that changed, with the bytes they changed to.
  EXPECT_EQ(RdramWrites(scene.tasks[0]), (std::vector<std::pair<uint32_t, size_t>>{{0, 0x800000}}));
  EXPECT_EQ(RdramWrites(scene.tasks[1]),
            (std::vector<std::pair<uint32_t, size_t>>{{0x1000, 4096}, {0x7FF000, 4096}}));
  EXPECT_TRUE(RdramWrites(scene.tasks[2]).empty());
  EXPECT_EQ(RdramWrites(scene.tasks[3]),
            (std::vector<std::pair<uint32_t, size_t>>{{0x1000, 4096}}));
  const std::vector<uint8_t> &snapshot = scene.tasks[0].writes[0].bytes;
  EXPECT_EQ(snapshot[0x8000], 0xCA);
  EXPECT_EQ(snapshot[0x8003], 0x0D);
  EXPECT_EQ(snapshot[0x1234], 0x00);
  const std::vector<uint8_t> &page = scene.tasks[3].writes[1].bytes;
  EXPECT_EQ(std::vector<uint8_t>(page.begin() + 0x234, page.begin() + 0x238),
            (std::vector<uint8_t>{0x11, 0xAB, 0x33, 0x44}));
  const std::vector<uint8_t> &dmem = scene.tasks[0].writes[1].bytes;
  EXPECT_EQ(dmem[0xFF2], 0x10);
  EXPECT_EQ(scene.tasks[0].video.VI_ORIGIN_REG, 0x100000u);
  EXPECT_EQ(scene.tasks[1].video.VI_ORIGIN_REG, 0x140000u);
  EXPECT_EQ(scene.tasks[1].video.VI_TIMING_REG, 0x1234u);

  // What the replay needs to choose: the family in effect and the window
  // mode of the frames' size (640 x 480), whatever the file said.
  EXPECT_EQ(scene::CartridgeSetting(scene, "UCode"), "4");
  EXPECT_EQ(scene::CartridgeSetting(scene, "Internal Name"), "GAME:ONE");
  bool windowMode = false;
  for (const scene::SceneSetting &setting : scene.settings) {
    EXPECT_NE(setting.key, "CaptureFrames") << "a replay must not capture again";
    if (setting.key == "WindowModeNo") windowMode = setting.value == "3";
  }
  EXPECT_TRUE(windowMode);
}

// mupen64plus presents at the vertical interrupt, between tasks: the
// capture starts with the next task, and the last frame's capture ends with
// the task after it, whose start shows that frame when replayed.
TEST_F(SceneCaptureTest, FramesPresentedBetweenTasksStartAndEndWithTheNextTask) {
  rs.settings.CaptureFrames = 1;
  Task();
  capture::NoteFramePresented(0, 640, 480);
  PokeWord(host.rdram, 0x2000, 1);
  Task();  // the first recorded task
  capture::NoteFramePresented(0, 640, 480);
  EXPECT_TRUE(Captures().empty());
  PokeWord(host.rdram, 0x3000, 1);
  Task();
  ASSERT_EQ(Captures(), std::vector<std::string>{"GAME_ONE_0000.kscene"});
  const scene::Scene scene = ReadCapture("GAME_ONE_0000.kscene");
  ASSERT_EQ(scene.tasks.size(), 2u);
  EXPECT_EQ(scene.tasks[0].writes[0].bytes[0x2003], 1) << "the snapshot is of the task's start";
  EXPECT_EQ(RdramWrites(scene.tasks[1]),
            (std::vector<std::pair<uint32_t, size_t>>{{0x3000, 4096}}));
}

TEST_F(SceneCaptureTest, TheSettingAsksForOneToSixHundredFrames) {
  const struct {
    int32_t setting;
    ScenePhase phase;
    uint32_t frames;
  } cases[] = {
      {0, ScenePhase::Idle, 0},         {-3, ScenePhase::Idle, 0},
      {1, ScenePhase::Armed, 1},        {60, ScenePhase::Armed, 60},
      {600, ScenePhase::Armed, 600},    {601, ScenePhase::Armed, 600},
      {100000, ScenePhase::Armed, 600},
  };
  for (const auto &c : cases) {
    ResetPlugin();
    host::StoreHostInfo(host.Info());
    rs.settings.CaptureFrames = c.setting;
    capture::BeginSceneTask();
    const SceneRecording &r = rt.capture.Scene.Recording;
    EXPECT_EQ(r.Phase, c.phase) << c.setting;
    EXPECT_EQ(r.FramesWanted, c.frames) << c.setting;
  }
}

// The file may keep its number when it cannot be written back: that number
// starts no second capture until a task has read something else.
TEST_F(SceneCaptureTest, ANumberLeftInTheFileCapturesOnlyOnce) {
  rs.settings.CaptureFrames = 1;
  Task(true);
  Task(true);
  ASSERT_EQ(Captures().size(), 1u);
  for (int i = 0; i < 3; ++i) Task(true);
  EXPECT_EQ(Captures().size(), 1u);
  EXPECT_EQ(rt.capture.Scene.Recording.Phase, ScenePhase::Idle);
  rs.settings.CaptureFrames = 0;
  Task(true);
  rs.settings.CaptureFrames = 1;
  Task(true);
  Task(true);
  EXPECT_EQ(Captures(), (std::vector<std::string>{"GAME_ONE_0000.kscene", "GAME_ONE_0001.kscene"}));
}

// The dialog's button asks for one frame; an earlier capture of the same
// name is never replaced, even by a plugin loaded anew.
TEST_F(SceneCaptureTest, TheDialogsButtonCapturesTheNextFrameBesideEarlierCaptures) {
  fs::create_directory(executable.path / "Captures");
  WriteWholeFile((executable.path / "Captures" / "GAME_ONE_0000.kscene").string(), "earlier");
  host::DialogCommand(host::kControlCaptureScene);
  EXPECT_EQ(rt.capture.Scene.Requested, 1u);
  Task(true);
  Task(true);
  EXPECT_EQ(Captures(), (std::vector<std::string>{"GAME_ONE_0000.kscene", "GAME_ONE_0001.kscene"}));
  EXPECT_EQ(ReadFileText(executable.path / "Captures" / "GAME_ONE_0000.kscene"), "earlier");
  EXPECT_EQ(ReadCapture("GAME_ONE_0001.kscene").frameCount, 1u);
  EXPECT_FALSE(fs::exists(settings::SettingsPath())) << "the button writes no setting";
}

// A game closed during a capture keeps what was recorded.
TEST_F(SceneCaptureTest, ClosingTheGameWritesTheCaptureSoFar) {
  rs.settings.CaptureFrames = 10;
  Task(true);
  Task(true);
  Task();
  EXPECT_TRUE(Captures().empty());
  capture::StopSceneCapture();
  ASSERT_EQ(Captures().size(), 1u);
  const scene::Scene scene = ReadCapture(Captures()[0]);
  EXPECT_EQ(scene.tasks.size(), 3u);
  EXPECT_EQ(scene.frameCount, 1u);
  EXPECT_EQ(rt.capture.Scene.Recording.Phase, ScenePhase::Idle);
  EXPECT_TRUE(rt.capture.Scene.Recording.InitialRdram.empty()) << "its memory is freed";
}

// Frames exported as VRML worlds: which presentations write one. No pass is
// drawn here, so each world is of an empty frame; what worlds hold is tested
// on the demo scenes (tests/scenes/vrml_test.cpp).
class WorldExportTest : public SceneCaptureTest {
 protected:
  std::vector<std::string> Worlds() const {
    std::vector<std::string> worlds;
    for (const std::string &name : FileNames(executable.path / "VRML")) {
      if (name.ends_with(".wrl")) worlds.push_back(name);
    }
    return worlds;
  }
  void Option(bool on) { rs.settings.VRMLOutput = on ? 1 : 0; }
};

TEST_F(WorldExportTest, TurningTheOptionOnExportsTheNextFrameDrawnWholeOnce) {
  Task(true);  // the option as the game starts: off
  Option(true);
  Task(true);  // read on: the frame shown now was drawn before the request
  EXPECT_EQ(Worlds(), std::vector<std::string>{});
  Task(true);  // the frame drawn since then
  EXPECT_EQ(Worlds(), std::vector<std::string>{"GAME_ONE_0000.wrl"});
  Task(true);
  Task(true);
  EXPECT_EQ(Worlds(), std::vector<std::string>{"GAME_ONE_0000.wrl"}) << "once while it stays on";
  Option(false);
  Task(true);
  Option(true);
  Task(true);
  Task(true);
  EXPECT_EQ(Worlds(), (std::vector<std::string>{"GAME_ONE_0000.wrl", "GAME_ONE_0001.wrl"}));
  const std::string text = ReadFileText(executable.path / "VRML" / "GAME_ONE_0000.wrl");
  EXPECT_EQ(
      text.rfind("#VRML V2.0 utf8\n# A frame of \"GAME:ONE\" drawn by KOVA OpenGL: 0 triangle "
                 "passes, 0 triangles, 0 textures\n",
                 0),
      0u)
      << text;
  EXPECT_FALSE(fs::exists(settings::SettingsPath())) << "the option is never written";
}

TEST_F(WorldExportTest, AnOptionAlreadyOnWhenTheGameStartsExportsNothing) {
  Option(true);
  for (int i = 0; i < 4; ++i) Task(true);
  EXPECT_FALSE(fs::exists(executable.path / "VRML"));
}

TEST_F(WorldExportTest, TheDialogTurningItOnExportsThoughTheFileSaysOff) {
  Task(true);
  rs.dialog.PendingVRMLOutput = -1;
  host::DialogCommand(host::kControlApply);
  Option(false);  // the next task reads the file's value again
  Task(true);
  Task(true);
  EXPECT_EQ(Worlds(), std::vector<std::string>{"GAME_ONE_0000.wrl"});
}

TEST_F(WorldExportTest, WithTheOptionOnEveryCapturedFrameIsExported) {
  Option(true);
  Task(true);
  // The dialog's button: one frame, captured and exported.
  host::DialogCommand(host::kControlCaptureScene);
  Task(true);
  Task(true);
  EXPECT_EQ(Captures(), std::vector<std::string>{"GAME_ONE_0000.kscene"});
  EXPECT_EQ(Worlds(), std::vector<std::string>{"GAME_ONE_0000.wrl"});
  // CaptureFrames=3: three frames, three worlds.
  rs.settings.CaptureFrames = 3;
  for (int i = 0; i < 5; ++i) Task(true);
  EXPECT_EQ(Captures(), (std::vector<std::string>{"GAME_ONE_0000.kscene", "GAME_ONE_0001.kscene"}));
  EXPECT_EQ(ReadCapture("GAME_ONE_0001.kscene").frameCount, 3u);
  EXPECT_EQ(Worlds(), (std::vector<std::string>{"GAME_ONE_0000.wrl", "GAME_ONE_0001.wrl",
                                                "GAME_ONE_0002.wrl", "GAME_ONE_0003.wrl"}));
}

TEST_F(WorldExportTest, AWorldNeverReplacesAnEarlierOne) {
  fs::create_directory(executable.path / "VRML");
  WriteWholeFile((executable.path / "VRML" / "GAME_ONE_0000.wrl").string(), "earlier");
  fs::create_directory(executable.path / "VRML" / "GAME_ONE_0001_textures");
  Task(true);
  Option(true);
  Task(true);
  Task(true);
  EXPECT_EQ(Worlds(), (std::vector<std::string>{"GAME_ONE_0000.wrl", "GAME_ONE_0002.wrl"}));
  EXPECT_EQ(ReadFileText(executable.path / "VRML" / "GAME_ONE_0000.wrl"), "earlier");
}

}  // namespace
}  // namespace kova::test
