#include <cstdio>
#include <string>

#include "capture/capture.h"
#include "platform/platform.h"

namespace kova::capture {

const char *ExecutableFolderText() {
  char *folder = rs.capture.ExecutableFolder;
  if (folder[0] == '\0') {
    const std::string found = platform::ExecutableFolder();
    // A folder that does not fit would give cut-off paths: no captures then.
    if (found.empty() || found.size() >= sizeof rs.capture.ExecutableFolder) return nullptr;
    std::snprintf(folder, sizeof rs.capture.ExecutableFolder, "%s", found.c_str());
  }
  return folder;
}

bool EnsureFolder(const char *path) { return platform::CreateFolder(path); }

bool WriteWholeFile(const std::string &path, const void *bytes, size_t size) {
  // Binary: the texts keep their "\r\n" line ends as they are. A dump of an
  // earlier run is replaced whole, never left cut short.
  std::string reason;
  return platform::ReplaceFileContents(path, bytes, size, reason);
}

}  // namespace kova::capture
