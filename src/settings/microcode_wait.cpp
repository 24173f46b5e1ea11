// The wait for a family when neither the cartridge's settings nor the
// checksum tables know its microcode: the task holds the host's emulation
// thread until the user chooses, and gives up when the host closes the
// cartridge or stops.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/render_state.h"
#include "platform/platform.h"
#include "settings/identify.h"
#include "settings/plugin_name.h"
#include "settings/settings_file.h"

namespace kova::settings {

namespace {

// A closing thread waits no longer than this for the wait to let go of the
// settings; a prompt ends within a few milliseconds of being told.
constexpr uint32_t kLeaveTimeoutMs = 5000;
constexpr uint32_t kLeavePollMs = 5;

// Between the emulation thread that waits and the thread that closes the
// cartridge (the host's user-interface thread, say).
std::atomic<bool> waiting = false;
std::atomic<bool> ended = false;
// On the waiting thread: a host window procedure that the message box's
// own loop runs may close the cartridge from inside the wait.
thread_local bool waitingHere = false;

uint32_t &WaitBound() {
  static uint32_t prompts = 0;
  return prompts;
}

std::string WaitText(int32_t found) {
  std::string text = "Config your UCode\nChange to the GUI and click Config";
  if (found != -1) {
    text += "\nUCode=" + std::to_string(found) + " in section [" + rs.settings.SectionName +
            "] of the settings file " + SettingsPath() + " is not a family (0 to 8)";
  }
  if (!platform::HasDialogs()) {
    // Without a configuration window the file is the only way to choose.
    text += "\nNo configuration window here: in the settings file " + SettingsPath() +
            ", section [" + rs.settings.SectionName + "], set UCode to the family (0 to 8)";
  }
  return text;
}

}  // namespace

bool IsFamily(int32_t family) { return family >= 0 && family < kFamilyCount; }

// The dialog, on the host's user-interface thread, sets the selected family
// with a plain store while this thread waits for it.
int32_t SelectedFamily() {
  return std::atomic_ref<int32_t>(rs.settings.MicrocodeFamily).load(std::memory_order_relaxed);
}

void WaitForFamily(int32_t found) {
  ended = false;
  waiting = true;
  waitingHere = true;
  for (uint32_t prompts = 0; SelectedFamily() == -1; ++prompts) {
    if (WaitBound() != 0 && prompts == WaitBound()) break;
    if (ended || platform::HostStopping()) break;
    platform::PromptUser(WaitText(found).c_str(), PluginName(), ended);
    if (SelectedFamily() != -1) break;
    const int32_t inFile = ReadCartridgeFamily();
    if (IsFamily(inFile)) {
      ReadAllSettings();
    } else {
      found = inFile;
    }
  }
  waitingHere = false;
  waiting = false;
}

bool WaitingForFamily() { return waiting; }

void EndMicrocodeWait() {
  if (!waiting) return;
  ended = true;
  platform::EndPromptsForUser();
  // From inside the wait's own prompt, the wait ends once this returns.
  if (waitingHere) return;
  for (uint32_t waited = 0; waiting && waited < kLeaveTimeoutMs; waited += kLeavePollMs) {
    platform::WaitMilliseconds(kLeavePollMs);
  }
}

void BoundUnknownMicrocodeWait(uint32_t prompts) { WaitBound() = prompts; }

}  // namespace kova::settings
