// The mupen64plus build of the plugin, loaded with dlopen and driven as the
// mupen64plus core drives a video plugin: PluginStartup with the core's own
// library handle (this program, which exports the core's functions),
// PluginGetVersion, InitiateGFX, RomOpen, per frame ProcessDList then
// UpdateScreen, RomClosed, PluginShutdown. Frames are read as the core's
// screenshots read them: with ReadScreen2 from the rendering callback.
#include "kova/mupen64plus.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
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
// The plugin's section of the core's configuration.
constexpr char kSection[] = "Video-KOVA";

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

bool IsPrompt(const core::Message &message) {
  return message.text.find("Config your UCode") != std::string::npos;
}

size_t PromptsSoFar() {
  const std::vector<core::Message> messages = core::MessagesSoFar();
  return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), IsPrompt));
}

// Chooses family 0 in the settings file: what a user does, and what ends a
// wait that nothing else ended.
void ChooseFamilyInFile(const std::string &path) {
  std::string text = ReadFileText(path);
  const size_t at = text.find("UCode=-1");
  if (at == std::string::npos) return;
  text.replace(at, 8, "UCode=0");
  std::FILE *file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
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
    OpenStartedScene(scene);
  }

  // The same after the start, when mupen64plus-ui-console applies --set.
  void OpenStartedScene(const scene::Scene &scene) {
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

  // Every task of the scene; the frames are those the screen shows after
  // each task that moves the video origin, as the replay tool records them.
  std::vector<replay::Frame> PlayTasks(const scene::Scene &scene) {
    std::vector<replay::Frame> frames;
    uint32_t previousOrigin = memory.host.video.VI_ORIGIN_REG;
    for (const scene::SceneTask &task : scene.tasks) {
      const size_t before = callbackLog.frames.size();
      RunTask(task);
      const uint32_t origin = task.video.VI_ORIGIN_REG;
      const bool shows = origin != 0 && origin != previousOrigin;
      previousOrigin = origin;
      if (shows && !callbackLog.frames.empty()) frames.push_back(callbackLog.frames.back());
      EXPECT_LE(callbackLog.frames.size(), before + 1) << "one presentation per task at most";
    }
    return frames;
  }

  void Close() {
    plugin.RomClosed();
    EXPECT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);
  }

  // The task of a new cartridge with an unknown microcode, which waits for a
  // family, while another thread (the user, or the core's other parts) acts
  // once the plugin's prompt is in the core's log. The action must end the
  // wait; should it not within ten seconds, family 0 is chosen in the file
  // so that the test fails instead of hanging. True when the action ended it.
  template <typename Action>
  bool RunTaskThatWaits(const scene::SceneTask &task, Action act) {
    const std::string path = folder.Text() + "kova_ogl.ini";
    std::mutex lock;
    std::condition_variable returnedChanged;
    bool returned = false;
    bool rescued = false;
    std::thread other([&] {
      core::WaitForMessage(IsPrompt, kActWithin);
      act();
      std::unique_lock<std::mutex> guard(lock);
      if (!returnedChanged.wait_for(guard, kActWithin, [&] { return returned; })) {
        rescued = true;
        guard.unlock();
        ChooseFamilyInFile(path);
      }
    });
    RunTask(task);
    {
      std::lock_guard<std::mutex> guard(lock);
      returned = true;
    }
    returnedChanged.notify_all();
    other.join();
    return !rescued;
  }

  // The task that gave up drew nothing: the video origin pointed at its
  // colour image shows nothing, as no task recorded that image.
  void ExpectNothingDrawn() {
    memory.host.video.VI_ORIGIN_REG = scene::kColorImage;
    plugin.UpdateScreen();
    EXPECT_TRUE(callbackLog.frames.empty());
    EXPECT_EQ(core::TheTestCore().swaps, 0);
  }

  static constexpr std::chrono::seconds kActWithin{10};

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

// The window mode a scene chooses, as the core's configuration gives it.
constexpr int kWindowModes[9][2] = {{320, 240}, {400, 300},  {480, 360},   {640, 480},  {800, 600},
                                    {960, 720}, {1024, 768}, {1400, 1050}, {1600, 1200}};

// The core's window as big as the scene's window mode.
void UseWindowModeOf(const scene::Scene &demo) {
  const auto configuration = [&](const char *key, const char *absent) {
    for (const scene::SceneSetting &s : demo.settings)
      if (s.section == "Configuration" && s.key == key) return s.value;
    return std::string(absent);
  };
  const int index = std::clamp(std::atoi(configuration("WindowModeNo", "3").c_str()), 0, 8);
  core::TestCore &testCore = core::TheTestCore();
  testCore.config["Video-General"] = {{"ScreenWidth", kWindowModes[index][0]},
                                      {"ScreenHeight", kWindowModes[index][1]}};
  testCore.config[kSection]["RenderResolution"] =
      std::atoi(configuration("RenderResolution", "0").c_str());
}

// The frames are the reviewed images <golden>-NNN.png.
void ExpectGoldenFrames(const std::string &golden, const std::vector<replay::Frame> &frames) {
  ASSERT_FALSE(frames.empty()) << "the plugin presented no frame";
  const fs::path folder = KOVA_GOLDEN_FOLDER;
  for (size_t i = 0; i < frames.size(); ++i) {
    char name[96];
    std::snprintf(name, sizeof name, "%s-%03zu.png", golden.c_str(), i);
    replay::Frame expected;
    std::string error;
    ASSERT_TRUE(replay::ReadPngFile((folder / name).string(), expected, error)) << error;
    const replay::ImageComparison result = replay::CompareImages(expected, frames[i], kTolerance);
    ASSERT_TRUE(result.sameSize) << name << ": golden " << expected.width << " x "
                                 << expected.height << ", through mupen64plus " << frames[i].width
                                 << " x " << frames[i].height;
    EXPECT_EQ(result.differing, 0u)
        << name << ": " << result.differing << " pixels differ (largest " << result.largest
        << ", first at " << result.firstX << ", " << result.firstY << ")";
  }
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
  EXPECT_TRUE(RunTaskThatWaits(scene.tasks[0], [&] { ChooseFamilyInFile(path); }));
  bool named = false;
  for (const core::Message &message : core::MessagesSoFar()) {
    if (!IsPrompt(message)) continue;
    EXPECT_NE(message.text.find(path), std::string::npos) << message.text;
    EXPECT_NE(message.text.find("[" + section + "]"), std::string::npos) << message.text;
    named = true;
  }
  EXPECT_TRUE(named);
  EXPECT_NE(ReadFileText(path).find("[" + section + "]"), std::string::npos);
  Close();
}

// A frontend stops the core while the task waits for a family: the core's
// state query says "stopped". The task ends without drawing, and a task
// that comes before the core has stopped ends at once, without a prompt.
TEST_F(MupenPluginTest, UnknownMicrocodeWaitEndsWhenTheCoreReportsItStopped) {
  scene::Scene scene = FillRectangleScene();
  scene.settings.clear();
  OpenScene(scene);
  core::TestCore &testCore = core::TheTestCore();
  EXPECT_TRUE(
      RunTaskThatWaits(scene.tasks[0], [&] { testCore.emulationState = KOVA_M64EMU_STOPPED; }));
  EXPECT_GT(testCore.stateQueries, 0);
  const size_t prompts = PromptsSoFar();
  RunTask(scene.tasks[0]);
  EXPECT_EQ(PromptsSoFar(), prompts);
  ExpectNothingDrawn();
  Close();
}

// SDL, which the core's window and events come from, turns SIGTERM into a
// quit event that the core reads only between tasks; a task waiting for a
// family kept it from ever reading it, and only SIGKILL ended the emulator.
// The wait looks into SDL's queue, ends, and leaves the event to the core.
TEST_F(MupenPluginTest, SigtermDuringTheUnknownMicrocodeWaitReachesTheCore) {
  // The core's SDL, loaded where the plugin finds the core's functions.
  void *sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(sdl, nullptr) << "SDL 2 is not installed (libsdl2-2.0-0): " << dlerror();
  const auto init = reinterpret_cast<int (*)(uint32_t)>(dlsym(sdl, "SDL_Init"));
  const auto quit = reinterpret_cast<void (*)()>(dlsym(sdl, "SDL_Quit"));
  const auto hasEvent = reinterpret_cast<int (*)(uint32_t)>(dlsym(sdl, "SDL_HasEvent"));
  const auto flushEvent = reinterpret_cast<void (*)(uint32_t)>(dlsym(sdl, "SDL_FlushEvent"));
  ASSERT_TRUE(init != nullptr && quit != nullptr && hasEvent != nullptr && flushEvent != nullptr);
  constexpr uint32_t kSdlInitEvents = 0x4000;
  constexpr uint32_t kSdlQuit = 0x100;
  ASSERT_EQ(init(kSdlInitEvents), 0);
  struct sigaction caught = {};
  sigaction(SIGTERM, nullptr, &caught);
  // Without SDL's handler the signal would end this program.
  ASSERT_TRUE(caught.sa_handler != SIG_DFL && caught.sa_handler != SIG_IGN)
      << "SDL caught no SIGTERM";

  scene::Scene scene = FillRectangleScene();
  scene.settings.clear();
  OpenScene(scene);
  EXPECT_TRUE(RunTaskThatWaits(scene.tasks[0], [] { kill(getpid(), SIGTERM); }));
  EXPECT_NE(hasEvent(kSdlQuit), 0) << "the quit event is the core's to take";
  ExpectNothingDrawn();
  flushEvent(kSdlQuit);
  Close();
  quit();
}

// A capture made by the mupen64plus build goes to the core's
// user data folder, is named in its log, and replays headless, through the
// plugin of the Windows interface, to the frames the core showed. It is
// asked for in the core's configuration, which the plugin sets back to 0.
TEST_F(MupenPluginTest, ACaptureGoesToTheUserDataFolderAndReplaysHeadless) {
  scene::Scene demo;
  ASSERT_TRUE(scene::FindDemoScene("animation", demo));
  core::TestCore &testCore = core::TheTestCore();
  testCore.dataFolder = folder.Text() + "data/";
  fs::create_directory(testCore.dataFolder);
  testCore.config["Video-General"] = {{"ScreenWidth", 640}, {"ScreenHeight", 480}};
  // A run after the first: the section is in the file.
  ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
  ASSERT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);
  const int savesBefore = testCore.saves[kSection];
  ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
  EXPECT_EQ(testCore.saves[kSection], savesBefore) << "nothing missing, nothing saved";
  // What mupen64plus --set Video-KOVA[CaptureFrames]=3 does after the start,
  // here with a second option given for this run only.
  testCore.config[kSection]["CaptureFrames"].number = 3;
  testCore.config[kSection]["TextureCacheMB"].number = 64;
  OpenStartedScene(demo);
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
  // Written back through the core and saved, not into kova_ogl.ini; the
  // save leaves the other option as the file had it, and in force.
  EXPECT_EQ(testCore.config[kSection]["CaptureFrames"].number, 0);
  EXPECT_EQ(testCore.saves[kSection], savesBefore + 1);
  EXPECT_EQ(testCore.saved[kSection].at("CaptureFrames").number, 0);
  EXPECT_EQ(testCore.saved[kSection].at("TextureCacheMB").number, 256);
  EXPECT_EQ(testCore.config[kSection]["TextureCacheMB"].number, 64);
  EXPECT_EQ(ReadFileText(folder.path / "kova_ogl.ini").find("CaptureFrames"), std::string::npos);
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

// VRMLOutput turned on in the core's configuration while the game runs
// writes the next frame drawn whole as a world in the core's user data
// folder, named in its log, and leaves the option as the user set it. A
// VRML folder that cannot be made is said in the log and the game goes on.
class MupenVrmlTest : public MupenPluginTest, public testing::WithParamInterface<bool> {};

TEST_P(MupenVrmlTest, TurningTheOptionOnExportsTheNextFrame) {
  const bool blocked = GetParam();
  scene::Scene demo;
  ASSERT_TRUE(scene::FindDemoScene("world", demo));
  core::TestCore &testCore = core::TheTestCore();
  testCore.dataFolder = folder.Text() + "data/";
  fs::create_directory(testCore.dataFolder);
  if (blocked) std::fclose(std::fopen((testCore.dataFolder + "VRML").c_str(), "wb"));
  testCore.config["Video-General"] = {{"ScreenWidth", 640}, {"ScreenHeight", 480}};
  OpenScene(demo);
  ASSERT_EQ(demo.tasks.size(), 4u);
  // The option as the game starts is where it stands: off. The player then
  // turns it on in the core's configuration, where this build keeps it.
  RunTaskShowingAtTheInterrupt(demo.tasks[0]);
  ASSERT_EQ(testCore.config[kSection]["VRMLOutput"].number, 0);
  testCore.config[kSection]["VRMLOutput"].number = 1;
  // Read at the next task; the frame it shows was drawn before, so the
  // world is of the frame after it, the textured one.
  for (size_t t = 1; t < demo.tasks.size(); ++t) RunTaskShowingAtTheInterrupt(demo.tasks[t]);
  for (const scene::SceneTask &task : demo.tasks) RunTaskShowingAtTheInterrupt(task);
  Close();

  const fs::path vrml = fs::path(testCore.dataFolder) / "VRML";
  const fs::path world = vrml / "KOVA_DEMO_SCENE_0000.wrl";
  EXPECT_EQ(callbackLog.frames.size(), 4u) << "the game goes on";
  EXPECT_EQ(testCore.config[kSection]["VRMLOutput"].number, 1)
      << "the option stays as the user set it";
  std::string said;
  for (const core::Message &message : core::MessagesSoFar()) {
    if (message.text.find("VRML") != std::string::npos) said += message.text + "\n";
  }
  if (blocked) {
    EXPECT_NE(said.find("the VRML world could not be written: " + vrml.string() +
                        ": cannot create the folder"),
              std::string::npos)
        << said;
    EXPECT_TRUE(fs::is_regular_file(vrml));
    return;
  }
  EXPECT_NE(said.find("written to " + world.string()), std::string::npos) << said;
  ASSERT_TRUE(fs::exists(world));
  EXPECT_FALSE(fs::exists(vrml / "KOVA_DEMO_SCENE_0001.wrl")) << "one frame, once";
  size_t textures = 0;
  for ([[maybe_unused]] const fs::directory_entry &entry :
       fs::directory_iterator(vrml / "KOVA_DEMO_SCENE_0000_textures")) {
    ++textures;
  }
  EXPECT_EQ(textures, 2u);
  // KOVA_KEEP_WORLD names a folder for the world and the frame it came
  // from, for a VRML browser to draw (scripts/vrml-browser-test.sh).
  if (const char *keep = std::getenv("KOVA_KEEP_WORLD"); keep != nullptr && keep[0] != 0) {
    fs::create_directories(keep);
    fs::copy(vrml, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string error;
    ASSERT_TRUE(replay::WritePngFile((fs::path(keep) / "KOVA_DEMO_SCENE_0000.png").string(),
                                     callbackLog.frames[1], error))
        << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Folder, MupenVrmlTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "Blocked" : "Free";
                         });

// The options a first start gives the core's configuration: each with its
// default, of its type, with a one-line help text.
struct ExpectedOption {
  const char *key;
  int type;
  int value;
};
constexpr ExpectedOption kExpectedOptions[] = {
    {"RenderResolution", KOVA_M64TYPE_INT, 1}, {"TextureCacheMB", KOVA_M64TYPE_INT, 256},
    {"DumpTexture", KOVA_M64TYPE_BOOL, 0},     {"VRMLOutput", KOVA_M64TYPE_BOOL, 0},
    {"CaptureFrames", KOVA_M64TYPE_INT, 0},    {"FogEmulation", KOVA_M64TYPE_BOOL, 0},
    {"FrameBuffer", KOVA_M64TYPE_BOOL, 0},
};

TEST_F(MupenPluginTest, AFirstStartGivesTheSectionEveryOptionWithItsHelpAndSavesIt) {
  core::TestCore &testCore = core::TheTestCore();
  ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
  const core::Section &section = testCore.config[kSection];
  EXPECT_EQ(section.size(), std::size(kExpectedOptions));
  for (const ExpectedOption &expected : kExpectedOptions) {
    const auto found = section.find(expected.key);
    ASSERT_NE(found, section.end()) << expected.key;
    EXPECT_EQ(found->second.type, expected.type) << expected.key;
    EXPECT_EQ(found->second.number, expected.value) << expected.key;
    EXPECT_GT(found->second.help.size(), 20u) << expected.key;
    EXPECT_EQ(found->second.help.find('\n'), std::string::npos) << expected.key << ": one line";
  }
  // In the file at once, so a new player finds them there.
  EXPECT_EQ(testCore.saves[kSection], 1);
  EXPECT_EQ(testCore.saved[kSection], section);
  EXPECT_NE(core::MessagesSoFar().back().text.find("[Video-KOVA]"), std::string::npos);
  ASSERT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);

  // A start that finds them all saves nothing; one that misses an option (a
  // newer plugin's) adds it and saves, keeping the player's values.
  ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
  EXPECT_EQ(testCore.saves[kSection], 1);
  ASSERT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);
  testCore.config[kSection].erase("RenderResolution");
  testCore.config[kSection]["TextureCacheMB"].number = 64;
  ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
  EXPECT_EQ(testCore.saves[kSection], 2);
  EXPECT_EQ(testCore.saved[kSection].at("RenderResolution").number, 1);
  EXPECT_EQ(testCore.saved[kSection].at("TextureCacheMB").number, 64);
  EXPECT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);
}

// The fog demo scene, its cartridge section without "FogEmulation".
scene::Scene FogSceneWithoutCartridgeFog() {
  scene::Scene fog;
  EXPECT_TRUE(scene::FindDemoScene("fog", fog));
  std::erase_if(fog.settings, [](const scene::SceneSetting &setting) {
    return setting.section.empty() && setting.key == "FogEmulation";
  });
  return fog;
}

// A player who used kova_ogl.ini's [Configuration] before finds those
// values in the new section; from then on only the section counts.
TEST_F(MupenPluginTest, OptionsOfTheSettingsFileCarryOverIntoANewSectionThenOnlyItCounts) {
  core::TestCore &testCore = core::TheTestCore();
  {
    std::ofstream file(folder.path / "kova_ogl.ini", std::ios::binary);
    file << "[Configuration]\r\nTextureCacheMB=64\r\nDumpTexture=1\r\n";
  }
  ASSERT_EQ(Start(), KOVA_M64ERR_SUCCESS);
  const core::Section &saved = testCore.saved[kSection];
  EXPECT_EQ(saved.at("TextureCacheMB").number, 64);
  EXPECT_EQ(saved.at("DumpTexture").type, KOVA_M64TYPE_BOOL);
  EXPECT_EQ(saved.at("DumpTexture").number, 1);
  EXPECT_EQ(saved.at("RenderResolution").number, 1);
  ASSERT_EQ(plugin.PluginShutdown(), KOVA_M64ERR_SUCCESS);

  // The fog scene has textures: dumped only when the section says so,
  // whatever the file's [Configuration] says.
  scene::Scene fog = FogSceneWithoutCartridgeFog();
  UseWindowModeOf(fog);
  fog.settings.push_back({"Configuration", "DumpTexture", "1"});
  testCore.config[kSection]["DumpTexture"].number = 0;
  OpenScene(fog);
  PlayTasks(fog);
  Close();
  EXPECT_FALSE(fs::exists(folder.path / "Textures"));
  fog.settings.back().value = "0";
  testCore.config[kSection]["DumpTexture"].number = 1;
  OpenScene(fog);
  PlayTasks(fog);
  Close();
  EXPECT_TRUE(fs::exists(folder.path / "Textures"));
}

// FogEmulation in the section, set before the start (by hand, in quotes or
// not, or by a front-end): it draws for a cartridge whose section does not
// set its own; one that does wins.
struct FogCase {
  const char *name;
  std::optional<core::Parameter> inSection;
  const char *inCartridge;  // null: the cartridge's section does not set it
  const char *golden;
};

void PrintTo(const FogCase &c, std::ostream *out) { *out << c.name; }

class MupenFogOption : public MupenPluginTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(MupenFogOption, TheSectionsValueDrawsUnlessTheCartridgeSetsItsOwn) {
  const FogCase &c = GetParam();
  scene::Scene fog = FogSceneWithoutCartridgeFog();
  if (c.inCartridge != nullptr) fog.settings.push_back({"", "FogEmulation", c.inCartridge});
  core::TestCore &testCore = core::TheTestCore();
  if (c.inSection) testCore.config[kSection]["FogEmulation"] = *c.inSection;
  UseWindowModeOf(fog);
  OpenScene(fog);
  // A value given as text is kept in the option's own type.
  const core::Parameter &stored = testCore.config[kSection]["FogEmulation"];
  EXPECT_EQ(stored.type, KOVA_M64TYPE_BOOL);
  EXPECT_FALSE(stored.help.empty());
  const std::vector<replay::Frame> frames = PlayTasks(fog);
  Close();
  ExpectGoldenFrames(c.golden, frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MupenFogOption,
    ::testing::Values(
        FogCase{"by_default_off", std::nullopt, nullptr, "fog-off"},
        FogCase{"set_as_text_before_the_start", core::TextParameter("True"), nullptr, "fog"},
        FogCase{"set_as_a_number_before_the_start", core::TextParameter("1"), nullptr, "fog"},
        FogCase{"on_but_the_cartridge_says_off", core::BoolParameter(true), "0", "fog-off"},
        FogCase{"off_but_the_cartridge_says_on", core::BoolParameter(false), "-1", "fog"}),
    [](const ::testing::TestParamInfo<FogCase> &info) { return std::string(info.param.name); });

// The section is read at every task: a change made while the game runs
// (by a front-end) draws from the next frame on.
TEST_F(MupenPluginTest, ASectionValueChangedWhileTheGameRunsCountsFromTheNextTask) {
  scene::Scene fog = FogSceneWithoutCartridgeFog();
  UseWindowModeOf(fog);
  OpenScene(fog);
  ExpectGoldenFrames("fog-off", PlayTasks(fog));
  core::TheTestCore().config[kSection]["FogEmulation"].number = 1;
  // The game shows another image, then draws and shows this one again.
  memory.host.video.VI_ORIGIN_REG = 0;
  plugin.UpdateScreen();
  ExpectGoldenFrames("fog", PlayTasks(fog));
  Close();
}

size_t CountMessages(const std::string &text) {
  size_t count = 0;
  for (const core::Message &message : core::MessagesSoFar()) {
    count += message.level == KOVA_M64MSG_WARNING && message.text == text;
  }
  return count;
}

TEST_F(MupenPluginTest, BadValuesAreLoggedOnceAndReplacedAndTheGameGoesOn) {
  core::TestCore &testCore = core::TheTestCore();
  scene::Scene fog = FogSceneWithoutCartridgeFog();
  UseWindowModeOf(fog);
  core::Section &section = testCore.config[kSection];
  // The pictures of the values used instead: the default render resolution,
  // the window's picture.
  section["RenderResolution"] = 1;
  OpenScene(fog);
  const std::vector<replay::Frame> expected = PlayTasks(fog);
  Close();
  const auto expectSameFrames = [&](const std::vector<replay::Frame> &frames) {
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      const replay::ImageComparison result = replay::CompareImages(expected[i], frames[i], 0);
      EXPECT_TRUE(result.sameSize) << "frame " << i;
      EXPECT_EQ(result.differing, 0u) << "frame " << i;
    }
  };

  section["TextureCacheMB"] = -5;
  section["RenderResolution"] = 9;
  section["CaptureFrames"] = core::TextParameter("lots");
  section["DumpTexture"] = core::TextParameter("maybe");
  OpenScene(fog);
  expectSameFrames(PlayTasks(fog));
  memory.host.video.VI_ORIGIN_REG = 0;
  plugin.UpdateScreen();
  expectSameFrames(PlayTasks(fog));

  const std::string line = std::string(kPluginName) + ": [Video-KOVA] ";
  for (const std::string &expected : {
           line + "TextureCacheMB = -5 is outside 16 to 65536: 16 is used instead",
           line + "RenderResolution = 9 is not one of 0 to 5: the default 1 is used instead",
           line + "CaptureFrames = \"lots\" is not a whole number: the default 0 is used instead",
           line + "DumpTexture = \"maybe\" is neither True nor False: the default False is used "
                  "instead",
       }) {
    EXPECT_EQ(CountMessages(expected), 1u) << expected;
  }
  // What was used instead: no dumps, no capture; a bad text stays as the
  // player wrote it.
  EXPECT_FALSE(fs::exists(folder.path / "Textures"));
  EXPECT_FALSE(fs::exists(folder.path / "Captures"));
  EXPECT_EQ(section["DumpTexture"].type, KOVA_M64TYPE_STRING);

  // Another bad value is said again, at the task that sees it.
  section["RenderResolution"].number = -1;
  RunTask(fog.tasks[0]);
  EXPECT_EQ(CountMessages(line + "RenderResolution = -1 is not one of 0 to 5: the default 1 is "
                                 "used instead"),
            1u);
  Close();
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
  UseWindowModeOf(demo);
  OpenScene(demo);
  const std::vector<replay::Frame> frames = PlayTasks(demo);
  EXPECT_EQ(static_cast<size_t>(core::TheTestCore().swaps), callbackLog.frames.size());
  Close();
  ExpectGoldenFrames(demo.name, frames);
}

INSTANTIATE_TEST_SUITE_P(DemoScenes, MupenGoldenScene, ::testing::ValuesIn(DemoSceneNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace kova::test
