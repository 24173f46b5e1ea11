// Settings and microcode identification: live copies of the settings file.
#pragma once

#include <cstdint>

namespace kova {

struct SettingsState {
  int32_t MicrocodeFamily = -1;  // selected family, -1 = unknown
  uint32_t SavePending = 0;      // a family chosen in the dialog awaits saving
};

}  // namespace kova
