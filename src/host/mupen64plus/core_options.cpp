// The global options in the core's configuration, in the section
// mupen64plus names after its video plugins: [Video-KOVA].
#include "host/mupen64plus/core_adapter.h"
#include "kova/mupen64plus.h"
#include "platform/core_host.h"
#include "settings/host_options.h"

namespace kova::host::mupen64plus {

namespace {

// Translates the core's parameter into the settings' own type. Any kind other than number or text
// becomes Missing.
settings::StoredOption ReadOption(const char *key) {
  using From = platform::core::ConfigParameter::Kind;
  using To = settings::StoredOption::Kind;
  platform::core::ConfigParameter parameter = platform::core::ReadPluginParameter(key);
  settings::StoredOption option;
  option.kind = parameter.kind == From::Number ? To::Number
                : parameter.kind == From::Text ? To::Text
                                               : To::Missing;
  // Both values are carried over whatever the kind; the kind tells which one counts.
  option.number = parameter.number;
  option.text = std::move(parameter.text);
  return option;
}

void ReportOption(const char *line) { platform::core::DebugMessage(KOVA_M64MSG_WARNING, line); }

// Initialized by position, so the entries must keep the order of OptionStore's members. Static
// storage keeps the address passed to UseOptionStore valid.
const settings::OptionStore kCoreOptions = {
    kOptionSection,
    ReadOption,
    platform::core::ProposePluginParameter,
    platform::core::WritePluginParameter,
    platform::core::SavePluginSection,
    ReportOption,
};

}  // namespace

// The store is switched only once the section is open; on failure the options stay where they
// were.
bool KeepOptionsInCore() {
  if (!platform::core::OpenPluginSection(kOptionSection)) return false;
  settings::UseOptionStore(&kCoreOptions);
  return true;
}

// Must run before the core is disconnected, because the store's functions call into it.
void ForgetCoreOptions() { settings::UseOptionStore(nullptr); }

}  // namespace kova::host::mupen64plus
