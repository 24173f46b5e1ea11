// The settings file of in-process tests: kova_ogl.ini in a temporary folder
// of the test program, never beside the library or in a user's folder.
#pragma once

#include <filesystem>
#include <string>

#include "core/render_state.h"
#include "settings/identify.h"
#include "settings/settings_file.h"
#include "temp_files.h"

namespace kova::test {

inline const std::string &TestSettingsFolder() {
  static const TemporaryFolder folder;
  return folder.path;
}

// Points the plugin at the test settings folder and removes any file a
// previous test left there.
inline void UseFreshSettingsFile() {
  settings::UseSettingsFolder(TestSettingsFolder());
  std::error_code ignored;
  std::filesystem::remove(settings::SettingsPath(), ignored);
}

// Writes "UCode" for the cartridge in the host's header, so that the next
// task runs in that family without asking the user.
inline void WriteCartridgeFamily(int family) {
  settings::CopyCartridgeHeader();
  settings::WriteSetting(rs.settings.SectionName, "UCode", std::to_string(family));
}

}  // namespace kova::test
