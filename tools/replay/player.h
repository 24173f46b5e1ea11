// Playing a scene through the plugin's exports, as an emulator host drives
// it: the scene's settings file, the cartridge opened, one ProcessDList per
// task, and each presented frame read back with ReadScreen2.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emulated_memory.h"
#include "frame.h"
#include "plugin_library.h"
#include "scene.h"

namespace kova::replay {

// The memories and registers a host hands to the plugin. Their addresses go
// to the plugin, so the record stays where it was made.
struct ReplayHost {
  scene::Memory rdram = scene::Memory(scene::kRdramSize);
  scene::Memory dmem = scene::Memory(scene::kDmemSize);
  scene::Memory imem = scene::Memory(scene::kDmemSize);
  scene::Memory header = scene::Memory(scene::kHeaderSize);
  uint32_t MI_INTR_REG = 0;
  uint32_t DPC[8] = {};
  scene::VideoRegisters video;
  void *window = nullptr;  // the main window, on systems whose plugin needs one
};

// Points a host record at the host's memories and registers: the plugin
// interface's GfxHostInfo or mupen64plus's record, whose fields have the same
// names.
template <typename Info>
void PointAtHost(ReplayHost &host, Info &info) {
  scene::VideoRegisters &vi = host.video;
  info.HEADER = host.header.data();
  info.RDRAM = host.rdram.data();
  info.DMEM = host.dmem.data();
  info.IMEM = host.imem.data();
  info.MI_INTR_REG = &host.MI_INTR_REG;
  info.DPC_START_REG = &host.DPC[0];
  info.DPC_END_REG = &host.DPC[1];
  info.DPC_CURRENT_REG = &host.DPC[2];
  info.DPC_STATUS_REG = &host.DPC[3];
  info.DPC_CLOCK_REG = &host.DPC[4];
  info.DPC_BUFBUSY_REG = &host.DPC[5];
  info.DPC_PIPEBUSY_REG = &host.DPC[6];
  info.DPC_TMEM_REG = &host.DPC[7];
  info.VI_STATUS_REG = &vi.VI_STATUS_REG;
  info.VI_ORIGIN_REG = &vi.VI_ORIGIN_REG;
  info.VI_WIDTH_REG = &vi.VI_WIDTH_REG;
  info.VI_INTR_REG = &vi.VI_INTR_REG;
  info.VI_V_CURRENT_LINE_REG = &vi.VI_V_CURRENT_LINE_REG;
  info.VI_TIMING_REG = &vi.VI_TIMING_REG;
  info.VI_V_SYNC_REG = &vi.VI_V_SYNC_REG;
  info.VI_H_SYNC_REG = &vi.VI_H_SYNC_REG;
  info.VI_LEAP_REG = &vi.VI_LEAP_REG;
  info.VI_H_START_REG = &vi.VI_H_START_REG;
  info.VI_V_START_REG = &vi.VI_V_START_REG;
  info.VI_V_BURST_REG = &vi.VI_V_BURST_REG;
  info.VI_X_SCALE_REG = &vi.VI_X_SCALE_REG;
  info.VI_Y_SCALE_REG = &vi.VI_Y_SCALE_REG;
}

// Called with each frame and its number from 0; returning false stops.
using FrameSink = std::function<bool(const Frame &frame, uint32_t index)>;
// Called before the frame sink with the same number, while the plugin
// records every frame as a VRML world: WriteVrmlWorld writes this one.
using WorldSink = std::function<bool(const PluginLibrary &plugin, uint32_t index)>;

// A private copy of the plugin in a temporary folder, loaded, with the
// scene's settings file beside it and the cartridge open. The user's own
// settings file is neither read nor changed, and every scene starts from a
// freshly loaded plugin.
struct ReplaySession {
  std::filesystem::path folder;
  PluginLibrary plugin;
  std::unique_ptr<ReplayHost> host;
  uint32_t previousOrigin = 0;
  uint32_t frames = 0;   // frames given to the sink so far
  bool stopped = false;  // the sink asked for no more
  WorldSink worlds;      // empty: no worlds recorded
};

// player.cpp

// With worlds, the plugin records every frame as a VRML world.
bool OpenSession(const std::string &pluginPath, const scene::Scene &scene, ReplaySession &session,
                 std::string &error, const WorldSink &worlds = {});
// Plays the scene's tasks once from cleared memories. After each task that
// moves the video origin, the picture on the screen goes to sink: the one the
// plugin presented, or its last one again when the origin points at no
// colour image it knows. Nothing goes to sink before the first presentation. Stops early when the
// sink says so; false when a write does not fit its memory.
bool PlayTasks(ReplaySession &session, const scene::Scene &scene, const FrameSink &sink,
               std::string &error);
void CloseSession(ReplaySession &session);

// The whole run: open, play, close. With frameLimit 0 the scene plays once;
// otherwise it repeats until that many frames, as long as each pass shows
// one. frames says how many went to sink.
bool PlayScene(const std::string &pluginPath, const scene::Scene &scene, uint32_t frameLimit,
               const FrameSink &sink, uint32_t &frames, std::string &error,
               const WorldSink &worlds = {});

// The scene played once, every frame it shows kept in frames.
bool PlaySceneFrames(const std::string &pluginPath, const scene::Scene &scene,
                     std::vector<Frame> &frames, std::string &error);

// The settings file the scene asks for, as text.
std::string SettingsFileText(const scene::Scene &scene);

}  // namespace kova::replay
