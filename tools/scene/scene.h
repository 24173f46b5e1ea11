// A scene: a recorded sequence of graphics tasks that a host replays through
// the plugin's exports. Each task carries the memory bytes written before it
// runs and the video registers it sees; the scene carries the cartridge
// header and the settings the plugin should read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova::scene {

inline constexpr uint32_t kRdramSize = 0x800000;
inline constexpr uint32_t kDmemSize = 0x1000;
inline constexpr uint32_t kHeaderSize = 0x40;

enum class Target : uint32_t { Rdram = 0, Dmem = 1 };

// Bytes written into an emulated memory before a task, in the console's own
// (big-endian) order starting at address.
struct MemoryWrite {
  Target memory = Target::Rdram;
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
};

// The video interface registers as the host holds them during a task.
struct VideoRegisters {
  uint32_t VI_STATUS_REG = 0;
  uint32_t VI_ORIGIN_REG = 0;
  uint32_t VI_WIDTH_REG = 0;
  uint32_t VI_INTR_REG = 0;
  uint32_t VI_V_CURRENT_LINE_REG = 0;
  uint32_t VI_TIMING_REG = 0;
  uint32_t VI_V_SYNC_REG = 0;
  uint32_t VI_H_SYNC_REG = 0;
  uint32_t VI_LEAP_REG = 0;
  uint32_t VI_H_START_REG = 0;
  uint32_t VI_V_START_REG = 0;
  uint32_t VI_V_BURST_REG = 0;
  uint32_t VI_X_SCALE_REG = 0;
  uint32_t VI_Y_SCALE_REG = 0;
};

struct SceneTask {
  std::vector<MemoryWrite> writes;
  VideoRegisters video;
};

// One line of the settings file. An empty section is the scene cartridge's
// own section, named after its header.
struct SceneSetting {
  std::string section;
  std::string key;
  std::string value;
};

struct Scene {
  std::string name;  // letters, digits, '-' and '_': it names the frame files
  std::string description;
  std::array<uint8_t, kHeaderSize> header{};  // the cartridge header, console order
  std::vector<SceneSetting> settings;
  std::vector<SceneTask> tasks;
  // A captured scene's frames as the game showed them: their size and how
  // many there were. 0 for a scene built in code.
  uint32_t frameWidth = 0;
  uint32_t frameHeight = 0;
  uint32_t frameCount = 0;
};

// scene_file.cpp

// Scene files (src/capture/scene_format.h): version 1 holds a scene built
// in code as written here; version 2, written by the plugin's captures, a
// compressed RDRAM snapshot and the pages each later task changed, which
// read back as the first task's writes of all RDRAM and DMEM and the later
// tasks' writes of DMEM and the changed pages.
// Larger files are refused before they are read.
inline constexpr uint64_t kMaxSceneFileBytes = 256u << 20;

// Version 1.
std::vector<uint8_t> EncodeScene(const Scene &scene);
// False with the reason when the bytes are not a well-formed scene; reads
// nothing outside bytes whatever they hold.
bool DecodeScene(std::span<const uint8_t> bytes, Scene &scene, std::string &reason);
// False with "path: reason" in error.
bool ReadSceneFile(const std::string &path, Scene &scene, std::string &error);
bool WriteSceneFile(const std::string &path, const Scene &scene, std::string &error);

// 1 to 64 letters, digits, '-' or '_'.
bool ValidSceneName(std::string_view name);
// Empty when the setting can be written as one line of an INI file, else
// what is wrong with it.
std::string SettingProblem(const SceneSetting &setting);
// The cartridge's settings section: "%08X-%08X-C:%02X" of the header words
// at 0x10 and 0x14 and the country byte at 0x3E.
std::string CartridgeSection(const Scene &scene);
// The value of a setting of the cartridge's section, empty when absent.
std::string CartridgeSetting(const Scene &scene, std::string_view key);

}  // namespace kova::scene
