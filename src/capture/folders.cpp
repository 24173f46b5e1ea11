#include <cstdio>
#include <string>

#include "capture/capture.h"
#include "core/version.h"
#include "platform/platform.h"

namespace kova::capture {

const char *ExecutableFolderText() {
  char *folder = rt.capture.ExecutableFolder;
  if (folder[0] == '\0') {
    const std::string found = platform::ExecutableFolder();
    // A folder that does not fit would give cut-off paths: no captures then.
    if (found.empty() || found.size() >= sizeof rt.capture.ExecutableFolder) return nullptr;
    std::snprintf(folder, sizeof rt.capture.ExecutableFolder, "%s", found.c_str());
  }
  return folder;
}

bool EnsureFolder(const char *path) { return platform::CreateFolder(path); }

void ReportToUser(const std::string &text, bool failed) {
  const char *caption = rs.output.Caption[0] != '\0' ? rs.output.Caption : kProductName;
  platform::ShowMessage(
      nullptr, text.c_str(), caption, platform::MessageButtons::Ok,
      failed ? platform::MessageIcon::Warning : platform::MessageIcon::Information);
}

std::string FirstFreeNumberedPath(const std::string &folder, const std::string &stem,
                                  const char *suffix, const char *alsoFree, int32_t &counter,
                                  std::string &error) {
  constexpr int32_t kMaxFileNumber = 9999;
  for (; counter <= kMaxFileNumber; ++counter) {
    char number[16];
    std::snprintf(number, sizeof number, "_%04i", static_cast<int>(counter));
    const std::string base = folder + platform::kPathSeparator + stem + number;
    // Never over an earlier file, made before the plugin was loaded again.
    if (platform::StampFile(base + suffix).exists) continue;
    if (alsoFree != nullptr && platform::StampFile(base + alsoFree).exists) continue;
    ++counter;
    return base + suffix;
  }
  error = folder + ": every number up to " + std::to_string(kMaxFileNumber) + " is taken";
  return {};
}

bool WriteWholeFile(const std::string &path, const void *bytes, size_t size) {
  // Binary: the texts keep their "\r\n" line ends as they are. A dump of an
  // earlier run is replaced whole, never left cut short.
  std::string reason;
  return platform::ReplaceFileContents(path, bytes, size, reason);
}

}  // namespace kova::capture
