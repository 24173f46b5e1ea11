// Scenes played straight into the plugin's code on the headless context, for
// the benchmarks that time whole tasks.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "core/render_state.h"
#include "kova/plugin.h"
#include "scene.h"
#include "screen/screen_geometry.h"
#include "settings/settings_file.h"
#include "settings_file_support.h"
#include "test_host.h"

namespace kova::test {

// A settings file written a second ago is parsed again at every task, since
// its time cannot yet prove it unchanged; a running game's file is old.
inline void AgeSettingsFile() {
  std::error_code ignored;
  std::filesystem::last_write_time(
      settings::SettingsPath(),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), ignored);
}

// A fresh plugin state and settings file for the cartridge whose header and
// settings are given, opened on the headless context. False without one.
inline bool OpenCartridge(TestHost &host, const scene::Scene &scene) {
  ResetRenderState();
  UseFreshSettingsFile();
  PokeBytes(host.header, 0, scene.header.data(), scene.header.size());
  InitiateGFX(host.Info());
  settings::CopyCartridgeHeader();
  for (const scene::SceneSetting &setting : scene.settings) {
    const std::string section = setting.section.empty() ? rs.settings.SectionName : setting.section;
    settings::WriteSetting(section.c_str(), setting.key.c_str(), setting.value);
  }
  RomOpen();
  return screen::HasGlContext();
}

// The memory a task writes and the registers it sees.
inline void PrepareTask(TestHost &host, const scene::SceneTask &task) { host.WriteTask(task); }

}  // namespace kova::test
