// The mupen64plus build of the plugin, loaded with dlopen and driven as the
// mupen64plus core drives a video plugin: PluginStartup with the core's own
// library handle (this program, which exports the core's functions),
// PluginGetVersion, InitiateGFX, RomOpen, per frame ProcessDList then
// UpdateScreen, RomClosed, PluginShutdown. Frames are read as the core's
// screenshots read them: with ReadScreen2 from the rendering callback.
#include "kova/mupen64plus.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "demo_layout.h"
#include "demo_scenes.h"
#include "image_compare.h"
#include "player.h"
#include "png_file.h"
#include "scene_builder.h"
#include "temp_folder.h"
#include "test_core.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

// Per channel, as for the golden images of the Windows-interface build.
constexpr int kTolerance = replay::kGoldenTolerance;
constexpr char kPluginName[] = "KOVA OpenGL v0.9.5 02/13/2016";

// The plugin under test: the built one, or the one KOVA_MUPEN64PLUS_PLUGIN
// names (the install check runs these tests on the installed file).
fs::path PluginUnderTest() {
  const char *installed = std::getenv("KOVA_MUPEN64PLUS_PLUGIN");
  return installed != nullptr && installed[0] != 0 ? fs::path(installed)
                                                   : fs::path(KOVA_MUPEN64PLUS_PLUGIN_PATH);
}

struct MupenPlugin {
  void *handle = nullptr;
  KovaM64Error (*PluginStartup)(void *, void *, KovaM64DebugCallback) = nullptr;
  KovaM64Error (*PluginShutdown)() = nullptr;
  KovaM64Error (*PluginGetVersion)(int *, int *, int *, const char **, int *) = nullptr;
  int (*InitiateGFX)(KovaM64GfxInfo) = nullptr;
  int (*RomOpen)() = nullptr;
  void (*RomClosed)() = nullptr;
  void (*ProcessDList)() = nullptr;
  void (*UpdateScreen)() = nullptr;
  void (*ChangeWindow)() = nullptr;
  void (*ReadScreen2)(void *, int *, int *, int) = nullptr;
  void (*SetRenderingCallback)(void (*)(int)) = nullptr;
  // Looked up as the core looks them up, though the tests do not call them.
  void (*ViStatusChanged)() = nullptr;
  void (*ViWidthChanged)() = nullptr;
  void (*ResizeVideoOutput)(int, int) = nullptr;
  void (*FBGetFrameBufferInfo)(void *) = nullptr;
};

template <typename Function>
void Find(void *handle, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  EXPECT_NE(function, nullptr) << "the plugin does not export " << name;
}

// The memories and registers, and the video plugin's view of them.
struct CoreMemory {
  replay::ReplayHost host;
  uint32_t SP_STATUS_REG = 0;
  uint32_t RDRAM_SIZE = scene::kRdramSize;

  KovaM64GfxInfo Info() {
    KovaM64GfxInfo info = {};
    replay::PointAtHost(host, info);
    // The core's interrupt handling does not go through the video plugin.
    info.CheckInterrupts = [] {};
    info.version = 2;
    info.SP_STATUS_REG = &SP_STATUS_REG;
    info.RDRAM_SIZE = &RDRAM_SIZE;
    return info;
  }
};

// What the rendering callback saw: one frame per call, top row first.
struct CallbackLog {
  const MupenPlugin *plugin = nullptr;
  std::vector<replay::Frame> frames;
  std::vector<int> redrawn;
  std::vector<int> swapsBefore;  // swaps the core had seen at each call
};

CallbackLog callbackLog;

// What the core does for a screenshot: the size first, then the pixels of
// the back buffer, bottom row first.
void RenderingCallback(int redrawn) {
  callbackLog.redrawn.push_back(redrawn);
  callbackLog.swapsBefore.push_back(core::TheTestCore().swaps);
  replay::Frame frame;
  callbackLog.plugin->ReadScreen2(nullptr, &frame.width, &frame.height, 0);
  if (frame.width <= 0 || frame.height <= 0 || frame.width > 4096 || frame.height > 4096) {
    callbackLog.frames.push_back({});
    return;
  }
  const size_t row = static_cast<size_t>(frame.width) * 3;
  std::vector<uint8_t> bottomFirst(row * static_cast<size_t>(frame.height));
  int width = 0;
  int height = 0;
  callbackLog.plugin->ReadScreen2(bottomFirst.data(), &width, &height, 0);
  frame.rgb.resize(bottomFirst.size());
  for (int y = 0; y < frame.height; ++y) {
    std::copy_n(bottomFirst.begin() + static_cast<ptrdiff_t>(row * (frame.height - 1 - y)), row,
                frame.rgb.begin() + static_cast<ptrdiff_t>(row * y));
  }
  callbackLog.frames.push_back(std::move(frame));
}

// A copy of the built plugin of its own, so that every test starts from a
// freshly loaded library, started by the test core.
class MupenPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path.empty());
    core::ResetTestCore(folder.Text());
    callbackLog = {};
    callbackLog.plugin = &plugin;
    const fs::path copy = folder.path / "mupen64plus-video-kova.so";
    fs::copy_file(PluginUnderTest(), copy);
    plugin.handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin.handle, nullptr) << dlerror();
    Find(plugin.handle, "PluginStartup", plugin.PluginStartup);
    Find(plugin.handle, "PluginShutdown", plugin.PluginShutdown);
    Find(plugin.handle, "PluginGetVersion", plugin.PluginGetVersion);
    Find(plugin.handle, "InitiateGFX", plugin.InitiateGFX);
    Find(plugin.handle, "RomOpen", plugin.RomOpen);
    Find(plugin.handle, "RomClosed", plugin.RomClosed);
    Find(plugin.handle, "ProcessDList", plugin.ProcessDList);
    Find(plugin.handle, "UpdateScreen", plugin.UpdateScreen);
    Find(plugin.handle, "ChangeWindow", plugin.ChangeWindow);
    Find(plugin.handle, "ReadScreen2", plugin.ReadScreen2);
    Find(plugin.handle, "SetRenderingCallback", plugin.SetRenderingCallback);
    Find(plugin.handle, "ViStatusChanged", plugin.ViStatusChanged);
    Find(plugin.handle, "ViWidthChanged", plugin.ViWidthChanged);
    Find(plugin.handle, "ResizeVideoOutput", plugin.ResizeVideoOutput);
    Find(plugin.handle, "FBGetFrameBufferInfo", plugin.FBGetFrameBufferInfo);
  }

  void TearDown() override {
    if (plugin.handle != nullptr) dlclose(plugin.handle);
    core::ResetTestCore(folder.Text());
  }

  KovaM64Error Start() {
    return plugin.PluginStartup(dlopen(nullptr, RTLD_NOW), nullptr, core::DebugCallback);
  }

  // Started, memories handed over, the scene's settings in the core's
  // configuration folder, the game opened.
  void OpenScene(const scene::Scene &scene) {
    ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
    std::FILE *file = std::fopen((folder.path / "kova_ogl.ini").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string text = replay::SettingsFileText(scene);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    for (uint32_t i = 0; i < scene.header.size(); ++i) {
      scene::PokeByte(memory.host.header, i, scene.header[i]);
    }
    ASSERT_EQ(plugin.InitiateGFX(memory.Info()), 1);
    plugin.SetRenderingCallback(RenderingCallback);
    ASSERT_EQ(plugin.RomOpen(), 1);
  }

  // One task: its memory writes, its video registers, ProcessDList, and the
  // vertical interrupt's UpdateScreen.
  void RunTask(const scene::SceneTask &task) {
    for (const scene::MemoryWrite &write : task.writes) {
      scene::Memory &target =
          write.memory == scene::Target::Dmem ? memory.host.dmem : memory.host.rdram;
      ASSERT_LE(uint64_t{write.address} + write.bytes.size(), target.size());
      scene::PokeBytes(target, write.address, write.bytes.data(), write.bytes.size());
    }
    memory.host.video = task.video;
    memory.host.MI_INTR_REG = 0;
    plugin.ProcessDList();
    EXPECT_EQ(memory.host.MI_INTR_REG, 0x21u) << "both interrupts after every task";
    plugin.UpdateScreen();
  }

  // A real core changes the video origin in its vertical interrupt, between
  // tasks: the frame is presented by UpdateScreen, not by the next task.
  void RunTaskShowingAtTheInterrupt(const scene::SceneTask &task) {
    const uint32_t shown = memory.host.video.VI_ORIGIN_REG;
    for (const scene::MemoryWrite &write : task.writes) {
      scene::Memory &target =
          write.memory == scene::Target::Dmem ? memory.host.dmem : memory.host.rdram;
      scene::PokeBytes(target, write.address, write.bytes.data(), write.bytes.size());
    }
    memory.host.video = task.video;
    memory.host.video.VI_ORIGIN_REG = shown;
    plugin.ProcessDList();
    memory.host.video.VI_ORIGIN_REG = task.video.VI_ORIGIN_REG;
    plugin.UpdateScreen();
  }

  void Close() {
    plugin.RomClosed();
    EXPECT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);
  }

  TempFolder folder;
  MupenPlugin plugin;
  CoreMemory memory;
};

TEST_F(MupenPluginTest, DescribesItselfAsAVideoPluginAndStartsOnce) {
  int type = 0, version = 0, api = 0, capabilities = -1;
  const char *name = nullptr;
  // The core asks before it starts the plugin.
  ASSERT_EQ(plugin.PluginGetVersion(&type, &version, &api, &name, &capabilities),
            KOVA_M64ERR_SUCCESS);
  EXPECT_EQ(type, KOVA_M64PLUGIN_GFX);
  EXPECT_EQ(version, 0x000905);
  EXPECT_EQ(api, 0x020200);
  EXPECT_STREQ(name, "KOVA OpenGL");
  EXPECT_EQ(capabilities, 0);
  EXPECT_EQ(plugin.PluginGetVersion(nullptr, nullptr, nullptr, nullptr, nullptr),
            KOVA_M64ERR_SUCCESS);

  EXPECT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_NOT_INIT);
  ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
  EXPECT_EQ(Start(), KOVA_M64ERR_ALREADY_INIT);
  // The settings file it will use is named in the core's log.
  const std::vector<core::Message> messages = core::MessagesSoFar();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().level, KOVA_M64MSG_INFO);
  EXPECT_NE(messages.back().text.find(folder.Text() + "kova_ogl.ini"), std::string::npos)
      << messages.back().text;
  EXPECT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);
  EXPECT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_NOT_INIT);
}

TEST_F(MupenPluginTest, RefusesACoreWithoutItsFunctions) {
  void *notACore = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(notACore, nullptr);
  EXPECT_EQ(plugin.PluginStartup(notACore, nullptr, core::DebugCallback), KOVA_M64ERR_INCOMPATIBLE);
  dlclose(notACore);
  const std::vector<core::Message> messages = core::MessagesSoFar();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].level, KOVA_M64MSG_ERROR);
  EXPECT_NE(messages[0].text.find("CoreGetAPIVersions"), std::string::npos) << messages[0].text;
  // Not started: a game cannot open.
  EXPECT_EQ(plugin.RomOpen(), 0);
  EXPECT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_NOT_INIT);
}

// A red fill rectangle over the top-left quarter of a 320 x 240 image.
scene::Scene FillRectangleScene() {
  scene::SceneBuilder b = scene::StartScene("fill-quarter", "red top-left quarter", 0);
  scene::ListAt(b, scene::kFrameList)
      .setcimg(0, 2, 320, scene::kColorImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(scene::DisplayListEncoder::G_CYC_FILL)
      .setfillcolor(scene::DisplayListEncoder::FillColor16(31, 0, 0, 1))
      .fillrect(0, 0, 159 << 2, 119 << 2)
      .enddl();
  scene::AddTask(b, scene::kFrameList);
  return b.scene;
}

TEST_F(MupenPluginTest, DrawsIntoTheCoresWindowAndPresentsAtTheVerticalInterrupt) {
  const scene::Scene scene = FillRectangleScene();
  OpenScene(scene);
  const core::TestCore &testCore = core::TheTestCore();
  // The window the user configured (the plugin's proposal, 640 x 480,
  // windowed), double-buffered with 32-bit colour and a depth buffer.
  EXPECT_EQ(testCore.inits, 1);
  EXPECT_EQ(testCore.videoWidth, 640);
  EXPECT_EQ(testCore.videoHeight, 480);
  EXPECT_EQ(testCore.videoMode, KOVA_M64VIDEO_WINDOWED);
  EXPECT_EQ(testCore.videoFlags, KOVA_M64VIDEOFLAG_SUPPORT_RESIZING);
  EXPECT_EQ(testCore.glAttributes.at(KOVA_M64P_GL_DOUBLEBUFFER), 1);
  EXPECT_EQ(testCore.glAttributes.at(KOVA_M64P_GL_BUFFER_SIZE), 32);
  EXPECT_GE(testCore.glAttributes.at(KOVA_M64P_GL_DEPTH_SIZE), 16);
  EXPECT_EQ(testCore.caption, kPluginName);

  // The task draws; its video origin is still 0, so nothing is shown.
  ASSERT_EQ(scene.tasks.size(), 1u);
  RunTask(scene.tasks[0]);
  EXPECT_TRUE(callbackLog.frames.empty());
  EXPECT_EQ(testCore.swaps, 0);

  // The game points the video interface at its image; the next vertical
  // interrupt shows it, once.
  memory.host.video.VI_ORIGIN_REG = scene::kColorImage;
  plugin.UpdateScreen();
  plugin.UpdateScreen();
  ASSERT_EQ(callbackLog.frames.size(), 1u);
  EXPECT_EQ(callbackLog.redrawn[0], 1);
  EXPECT_EQ(callbackLog.swapsBefore[0], 0) << "the callback comes before the swap";
  EXPECT_EQ(testCore.swaps, 1);

  // Red in the top-left quarter of the 4:3 picture, black elsewhere.
  const replay::Frame &frame = callbackLog.frames[0];
  ASSERT_TRUE(replay::HasPicture(frame));
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  auto pixel = [&](int x, int y) {
    const uint8_t *p = &frame.rgb[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(10, 10), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(300, 220), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(340, 10), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pixel(10, 260), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pixel(630, 470), (std::vector<int>{0, 0, 0}));

  // The front buffer holds the same picture once it is swapped.
  replay::Frame front;
  front.rgb.resize(frame.rgb.size());
  plugin.ReadScreen2(front.rgb.data(), &front.width, &front.height, 1);
  EXPECT_EQ(front.width, 640);
  EXPECT_EQ(front.height, 480);
  EXPECT_EQ(front.rgb[0], 0) << "bottom-left first: black";
  const size_t topLeft = (479u * 640u) * 3u;
  EXPECT_EQ(front.rgb[topLeft], 255) << "top-left last: red";

  // Full screen is the core's to switch.
  plugin.ChangeWindow();
  EXPECT_EQ(testCore.toggles, 1);

  Close();
  EXPECT_EQ(testCore.quits, 1) << "the window goes with the game";
  EXPECT_FALSE(testCore.videoActive);
}

TEST_F(MupenPluginTest, TheCoresVideoSettingsChooseSizeAndFullScreen) {
  core::TestCore &testCore = core::TheTestCore();
  testCore.config["Video-General"] = {
      {"ScreenWidth", 800}, {"ScreenHeight", 600}, {"Fullscreen", 1}};
  scene::Scene scene = FillRectangleScene();
  scene::SceneBuilder show = scene::StartScene("show", "", 0);
  scene::ShowImage(show, scene::kColorImage, scene::kShowList);
  scene.tasks.push_back(show.scene.tasks.back());
  OpenScene(scene);
  EXPECT_EQ(testCore.videoWidth, 800);
  EXPECT_EQ(testCore.videoHeight, 600);
  EXPECT_EQ(testCore.videoMode, KOVA_M64VIDEO_FULLSCREEN);
  for (const scene::SceneTask &task : scene.tasks) RunTask(task);
  ASSERT_EQ(callbackLog.frames.size(), 1u);
  EXPECT_EQ(callbackLog.frames[0].width, 800);
  EXPECT_EQ(callbackLog.frames[0].height, 600);
  Close();
}

// Without a configuration window the wait for an unknown microcode is ended
// by the settings file in the core's configuration folder, which the log
// message names together with the cartridge's section.
TEST_F(MupenPluginTest, UnknownMicrocodeWaitEndsWhenTheFileNamedInTheLogChoosesIt) {
  scene::Scene scene = FillRectangleScene();
  scene.settings.clear();  // no UCode: the cartridge is new
  OpenScene(scene);
  const std::string path = folder.Text() + "kova_ogl.ini";
  const std::string section = scene::CartridgeSection(scene);
  std::atomic<bool> written = false;
  std::thread user([&] {
    for (int waited = 0; waited < 300; ++waited) {
      for (const core::Message &message : core::MessagesSoFar()) {
        if (message.text.find("Config your UCode") == std::string::npos) continue;
        std::string text = ReadFileText(path);
        const size_t at = text.find("UCode=-1");
        if (at == std::string::npos) break;
        text.replace(at, 8, "UCode=0");
        std::FILE *file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        written = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  RunTask(scene.tasks[0]);
  user.join();
  EXPECT_TRUE(written);
  bool named = false;
  for (const core::Message &message : core::MessagesSoFar()) {
    if (message.text.find("Config your UCode") == std::string::npos) continue;
    EXPECT_NE(message.text.find(path), std::string::npos) << message.text;
    EXPECT_NE(message.text.find("[" + section + "]"), std::string::npos) << message.text;
    named = true;
  }
  EXPECT_TRUE(named);
  EXPECT_NE(ReadFileText(path).find("[" + section + "]"), std::string::npos);
  Close();
}

// Done when: a capture made by the mupen64plus build goes to the core's
// user data folder, is named in its log, and replays headless, through the
// plugin of the Windows interface, to the frames the core showed.
TEST_F(MupenPluginTest, ACaptureGoesToTheUserDataFolderAndReplaysHeadless) {
  scene::Scene demo;
  ASSERT_TRUE(scene::FindDemoScene("animation", demo));
  demo.settings.push_back({"Configuration", "CaptureFrames", "3"});
  core::TestCore &testCore = core::TheTestCore();
  testCore.dataFolder = folder.Text() + "data/";
  fs::create_directory(testCore.dataFolder);
  testCore.config["Video-General"] = {{"ScreenWidth", 640}, {"ScreenHeight", 480}};
  OpenScene(demo);
  // Twice through: the capture of the last frame ends with the next task.
  for (int pass = 0; pass < 2; ++pass) {
    for (const scene::SceneTask &task : demo.tasks) RunTaskShowingAtTheInterrupt(task);
  }
  Close();

  const fs::path capture =
      fs::path(testCore.dataFolder) / "Captures" / "KOVA_DEMO_SCENE_0000.kscene";
  ASSERT_TRUE(fs::exists(capture));
  EXPECT_FALSE(fs::exists(folder.path / "Captures")) << "not in the configuration folder";
  bool logged = false;
  for (const core::Message &message : core::MessagesSoFar()) {
    logged = logged || message.text.find("written to " + capture.string()) != std::string::npos;
  }
  EXPECT_TRUE(logged);
  EXPECT_NE(ReadFileText(folder.path / "kova_ogl.ini").find("CaptureFrames=0"), std::string::npos);
  // KOVA_KEEP_CAPTURE names where a developer wants the file, to make a
  // golden test of it (scripts/add-scene-test.sh).
  if (const char *keep = std::getenv("KOVA_KEEP_CAPTURE"); keep != nullptr && keep[0] != 0) {
    fs::copy_file(capture, keep, fs::copy_options::overwrite_existing);
  }

  scene::Scene captured;
  std::string error;
  ASSERT_TRUE(scene::ReadSceneFile(capture.string(), captured, error)) << error;
  std::vector<replay::Frame> replayed;
  ASSERT_TRUE(replay::PlaySceneFrames(KOVA_PLUGIN_PATH, captured, replayed, error)) << error;
  ASSERT_EQ(replayed.size(), 3u);
  ASSERT_GE(callbackLog.frames.size(), 4u);
  for (size_t i = 0; i < replayed.size(); ++i) {
    const replay::ImageComparison result =
        replay::CompareImages(callbackLog.frames[i + 1], replayed[i], kTolerance);
    ASSERT_TRUE(result.sameSize) << i;
    EXPECT_EQ(result.differing, 0u) << "frame " << i << ": largest difference " << result.largest;
  }
}

// Inside the core the player sets the window's size and expects the picture
// drawn at it: a settings file without "RenderResolution" draws at the
// window's size, as the scene made for that size shows it.
TEST_F(MupenPluginTest, WithoutTheKeyFramesAreDrawnAtTheWindowsSize) {
  scene::Scene demo;
  ASSERT_TRUE(scene::FindDemoScene("family0", demo));
  core::TheTestCore().config["Video-General"] = {{"ScreenWidth", 640}, {"ScreenHeight", 480}};
  OpenScene(demo);
  for (const scene::SceneTask &task : demo.tasks) RunTask(task);
  Close();
  ASSERT_FALSE(callbackLog.frames.empty());
  replay::Frame expected;
  std::string error;
  ASSERT_TRUE(replay::ReadPngFile(
      (fs::path(KOVA_GOLDEN_FOLDER) / "family0-window-000.png").string(), expected, error))
      << error;
  const replay::ImageComparison result =
      replay::CompareImages(expected, callbackLog.frames.back(), kTolerance);
  ASSERT_TRUE(result.sameSize);
  EXPECT_EQ(result.differing, 0u) << "largest difference " << result.largest;
}

std::vector<std::string> DemoSceneNames() {
  std::vector<std::string> names;
  for (scene::SceneFunction build : scene::DemoScenes()) names.push_back(build().name);
  return names;
}

// The window mode a scene chooses, as the core's configuration gives it.
constexpr int kWindowModes[9][2] = {{320, 240}, {400, 300},  {480, 360},   {640, 480},  {800, 600},
                                    {960, 720}, {1024, 768}, {1400, 1050}, {1600, 1200}};

class MupenGoldenScene : public MupenPluginTest,
                         public ::testing::WithParamInterface<std::string> {};

// Every demo scene through the core's call order gives the reviewed images
// of the Windows-interface build, drawn at the same render resolution: the
// scene's, or that build's 1024 x 1024 where the scene names none. A frame
// is what the screen shows after each task that moves the video origin, as
// the replay tool records it.
TEST_P(MupenGoldenScene, MatchesTheGoldenImages) {
  scene::Scene demo;
  ASSERT_TRUE(scene::FindDemoScene(GetParam(), demo));
  const auto configuration = [&](const char *key, const char *absent) {
    for (const scene::SceneSetting &s : demo.settings)
      if (s.section == "Configuration" && s.key == key) return s.value;
    return std::string(absent);
  };
  const std::string mode = configuration("WindowModeNo", "3");
  demo.settings.push_back(
      {"Configuration", "RenderResolution", configuration("RenderResolution", "0")});
  const int index = std::clamp(std::atoi(mode.c_str()), 0, 8);
  core::TheTestCore().config["Video-General"] = {{"ScreenWidth", kWindowModes[index][0]},
                                                 {"ScreenHeight", kWindowModes[index][1]}};
  OpenScene(demo);
  std::vector<replay::Frame> frames;
  uint32_t previousOrigin = 0;
  for (const scene::SceneTask &task : demo.tasks) {
    const size_t before = callbackLog.frames.size();
    RunTask(task);
    const uint32_t origin = task.video.VI_ORIGIN_REG;
    const bool shows = origin != 0 && origin != previousOrigin;
    previousOrigin = origin;
    if (shows && !callbackLog.frames.empty()) frames.push_back(callbackLog.frames.back());
    EXPECT_LE(callbackLog.frames.size(), before + 1) << "one presentation per task at most";
  }
  EXPECT_EQ(static_cast<size_t>(core::TheTestCore().swaps), callbackLog.frames.size());
  Close();
  ASSERT_FALSE(frames.empty()) << "the plugin presented no frame";

  const fs::path golden = KOVA_GOLDEN_FOLDER;
  for (size_t i = 0; i < frames.size(); ++i) {
    char name[96];
    std::snprintf(name, sizeof name, "%s-%03zu.png", demo.name.c_str(), i);
    replay::Frame expected;
    std::string error;
    ASSERT_TRUE(replay::ReadPngFile((golden / name).string(), expected, error)) << error;
    const replay::ImageComparison result = replay::CompareImages(expected, frames[i], kTolerance);
    ASSERT_TRUE(result.sameSize) << name << ": golden " << expected.width << " x "
                                 << expected.height << ", through mupen64plus " << frames[i].width
                                 << " x " << frames[i].height;
    EXPECT_EQ(result.differing, 0u)
        << name << ": " << result.differing << " pixels differ (largest " << result.largest
        << ", first at " << result.firstX << ", " << result.firstY << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(DemoScenes, MupenGoldenScene, ::testing::ValuesIn(DemoSceneNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace kova::test
