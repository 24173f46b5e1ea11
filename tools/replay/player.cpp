/*
 * Plays a scene on a freshly loaded copy of the plugin and hands the frames it shows to a sink.
 * OpenSession builds what a ReplaySession holds, PlayTasks runs the scene's tasks on it once, and
 * CloseSession takes it down; PlayScene strings the three together and repeats the middle one when
 * a frame limit asks for it. The plugin works directly on the session's ReplayHost through raw
 * addresses, so the host must outlive the plugin and its memories are changed in place.
 */
#include "player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace kova::replay {

namespace {

// Bounds on the size ReadScreen2 reports, so a confused plugin cannot make
// the host allocate without limit.
constexpr int kMaxFrameSide = 16384;

// No emulated processor is here to take an interrupt, but the plugin still gets a function it can
// call.
void IgnoreInterrupts() {}

GfxHostInfo HostInfo(ReplayHost &host) {
  GfxHostInfo info = {};
  // Without a window the plugin draws off screen at 640 x 480.
  info.hWnd = host.window;
  info.hStatusBar = nullptr;
  info.MemoryBswaped = 1;
  PointAtHost(host, info);
  info.CheckInterrupts = IgnoreInterrupts;
  return info;
}

bool MakeTemporaryFolder(std::filesystem::path &folder, std::string &error) {
  std::error_code failure;
  const std::filesystem::path base = std::filesystem::temp_directory_path(failure);
  if (failure) {
    error = "no temporary folder: " + failure.message();
    return false;
  }
  std::random_device device;
  // The clock is mixed in because random_device may repeat its values on some systems, and two
  // runs would then try the same names.
  std::mt19937 numbers(device() ^ static_cast<uint32_t>(
                                      std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "kova-replay-%08x", static_cast<unsigned>(numbers()));
    folder = base / name;
    // Fails when the folder is already there, so each session has its own.
    if (std::filesystem::create_directory(folder, failure)) return true;
  }
  error = "cannot create a folder in " + base.string();
  return false;
}

// UCode is what spares the user the plugin's unknown-microcode wait, which
// would otherwise never end in a program without a user.
bool ChoosesFamily(const scene::Scene &scene, std::string &error) {
  const std::string family = scene::CartridgeSetting(scene, "UCode");
  // Exactly one digit passes, so "10", "9" and an empty text are refused. The size test comes
  // first and keeps family[0] in range.
  if (family.size() == 1 && family[0] >= '0' && family[0] <= '8') return true;
  error = "scene " + scene.name + " names no microcode family 0 to 8 (setting UCode of " +
          scene::CartridgeSection(scene) + ")";
  return false;
}

bool WriteSettingsFile(const std::filesystem::path &path, const scene::Scene &scene,
                       std::string &error) {
  const std::string text = SettingsFileText(scene);
  std::FILE *file = std::fopen(path.string().c_str(), "wb");
  // Binary mode keeps the line ends of SettingsFileText as they are. The result of fclose counts
  // too, since buffered bytes may fail to reach the disk only then.
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) {
    error = path.string() + ": cannot write the settings file";
    return false;
  }
  return true;
}

bool ApplyWrite(ReplayHost &host, const scene::MemoryWrite &write, std::string &error) {
  scene::Memory &memory = write.memory == scene::Target::Dmem ? host.dmem : host.rdram;
  // The sum is made in 64 bits: address 0xFFFFFFF0 plus 0x20 bytes gives 0x100000010 and is
  // refused, where 32 bits would wrap to 0x10 and pass.
  if (uint64_t{write.address} + write.bytes.size() > memory.size()) {
    error = "a write runs past the end of its memory";
    return false;
  }
  scene::PokeBytes(memory, write.address, write.bytes.data(), write.bytes.size());
  return true;
}

// Asks for the size with a null buffer, then reads into one of width * height * 3 bytes, 230400
// for 320 x 240. A size that differs between the two calls gives false, which PlayTasks takes as
// no frame, not as an error.
bool ReadFrame(const PluginLibrary &plugin, Frame &frame) {
  int width = 0;
  int height = 0;
  plugin.ReadScreen2(nullptr, &width, &height, 0);
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
  frame.width = width;
  frame.height = height;
  frame.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  int readWidth = width;
  int readHeight = height;
  plugin.ReadScreen2(frame.rgb.data(), &readWidth, &readHeight, 0);
  return readWidth == width && readHeight == height;
}

}  // namespace

std::string SettingsFileText(const scene::Scene &scene) {
  const std::string cartridge = scene::CartridgeSection(scene);
  // Sections in order of first use: settings listed under A, B, A come out as one [A] block of two
  // lines, then [B].
  std::vector<std::string> sections;
  for (const scene::SceneSetting &setting : scene.settings) {
    const std::string &section = setting.section.empty() ? cartridge : setting.section;
    if (std::find(sections.begin(), sections.end(), section) == sections.end()) {
      sections.push_back(section);
    }
  }
  std::string text;
  for (const std::string &section : sections) {
    text += "[" + section + "]\r\n";
    for (const scene::SceneSetting &setting : scene.settings) {
      if ((setting.section.empty() ? cartridge : setting.section) != section) continue;
      text += setting.key + "=" + setting.value + "\r\n";
    }
  }
  return text;
}

bool OpenSession(const std::string &pluginPath, const scene::Scene &scene, ReplaySession &session,
                 std::string &error, const WorldSink &worlds) {
  // Resets without closing, so a session still open must go through CloseSession first.
  session = {};
  session.worlds = worlds;
  if (!ChoosesFamily(scene, error)) return false;
  for (const scene::SceneSetting &setting : scene.settings) {
    const std::string problem = scene::SettingProblem(setting);
    if (!problem.empty()) {
      error = "scene " + scene.name + ": " + problem;
      return false;
    }
  }
  // CloseSession must not run after this failure: folder may hold the last name tried, which can
  // belong to another session, and would be removed with its contents.
  if (!MakeTemporaryFolder(session.folder, error)) return false;
  const std::filesystem::path copy = session.folder / std::filesystem::path(pluginPath).filename();
  std::error_code failure;
  if (!std::filesystem::copy_file(pluginPath, copy, failure)) {
    error = pluginPath + ": cannot copy: " + failure.message();
    CloseSession(session);
    return false;
  }
  if (!WriteSettingsFile(session.folder / "kova_ogl.ini", scene, error)) {
    CloseSession(session);
    return false;
  }
  session.host = std::make_unique<ReplayHost>();
  if (!OpenHostWindow(session.host->window, error)) {
    CloseSession(session);
    return false;
  }
  // On failure the handle is null again, so CloseSession skips RomClosed and CloseDLL for a plugin
  // that never opened.
  if (!LoadPlugin(copy.string(), session.plugin, error)) {
    error = pluginPath + ": " + error;
    CloseSession(session);
    return false;
  }
  scene::PokeBytes(session.host->header, 0, scene.header.data(), scene.header.size());
  PluginInfo info = {};
  session.plugin.GetDllInfo(&info);
  session.plugin.InitiateGFX(HostInfo(*session.host));
  session.plugin.RomOpen();
  if (session.worlds) {
    if (session.plugin.RecordVrmlWorlds == nullptr || session.plugin.WriteVrmlWorld == nullptr) {
      error = pluginPath + ": the plugin writes no VRML worlds";
      CloseSession(session);
      return false;
    }
    session.plugin.RecordVrmlWorlds(1);
  }
  return true;
}

bool PlayTasks(ReplaySession &session, const scene::Scene &scene, const FrameSink &sink,
               std::string &error) {
  ReplayHost &host = *session.host;
  // Filled in place, because the plugin keeps the addresses from PointAtHost. The cartridge header
  // is left alone, since only OpenSession writes it.
  std::fill(host.rdram.begin(), host.rdram.end(), 0);
  std::fill(host.dmem.begin(), host.dmem.end(), 0);
  Frame frame;
  for (const scene::SceneTask &task : scene.tasks) {
    for (const scene::MemoryWrite &write : task.writes) {
      if (!ApplyWrite(host, write, error)) return false;
    }
    // Changes the values behind the register addresses the plugin already has, before ProcessDList
    // runs the task.
    host.video = task.video;
    session.plugin.ProcessDList();
    ServeHostWindow(host.window);
    const uint32_t origin = task.video.VI_ORIGIN_REG;
    // Origins 0x100000, 0x100000, 0x140000 show a frame after the first and third task.
    // previousOrigin lives in the session, so the comparison carries over into the next pass.
    const bool shows = origin != 0 && origin != session.previousOrigin;
    session.previousOrigin = origin;
    if (!shows || !ReadFrame(session.plugin, frame)) continue;
    if (session.worlds && !session.worlds(session.plugin, session.frames)) {
      session.stopped = true;
      return true;
    }
    // The number goes up before the sink answers, so a frame that makes it stop is still counted;
    // one refused by worlds is not.
    if (!sink(frame, session.frames++)) {
      session.stopped = true;
      return true;
    }
  }
  return true;
}

// The order matters: the plugin goes first because it points into host, and the folder last
// because Windows does not delete a library that is still loaded. Each part is cleared once
// released, so a second call does nothing.
void CloseSession(ReplaySession &session) {
  if (session.plugin.handle != nullptr) {
    session.plugin.RomClosed();
    session.plugin.CloseDLL();
    UnloadPlugin(session.plugin);
  }
  if (session.host != nullptr) CloseHostWindow(session.host->window);
  session.host.reset();
  if (!session.folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(session.folder, ignored);
    session.folder.clear();
  }
}

bool PlayScene(const std::string &pluginPath, const scene::Scene &scene, uint32_t frameLimit,
               const FrameSink &sink, uint32_t &frames, std::string &error,
               const WorldSink &worlds) {
  frames = 0;
  ReplaySession session;
  if (!OpenSession(pluginPath, scene, session, error, worlds)) return false;
  const FrameSink limited = [&](const Frame &frame, uint32_t index) {
    // The sink sees the frame before the limit is tested: with frameLimit 4, index 3 is delivered
    // and then stops the run at four frames.
    return sink(frame, index) && (frameLimit == 0 || index + 1 < frameLimit);
  };
  bool ok = true;
  for (;;) {
    const uint32_t before = session.frames;
    ok = PlayTasks(session, scene, limited, error);
    // A pass without a new frame ends the loop, or a scene that keeps one origin would repeat for
    // ever below its limit.
    if (!ok || session.stopped || frameLimit == 0 || session.frames == before) break;
  }
  frames = session.frames;
  CloseSession(session);
  return ok;
}

// Appends to frames without clearing it, and frames read before a failure stay there. Each is
// copied, as PlayTasks reuses one Frame.
bool PlaySceneFrames(const std::string &pluginPath, const scene::Scene &scene,
                     std::vector<Frame> &frames, std::string &error) {
  uint32_t count = 0;
  return PlayScene(
      pluginPath, scene, 0,
      [&](const Frame &frame, uint32_t) {
        frames.push_back(frame);
        return true;
      },
      count, error);
}

}  // namespace kova::replay
