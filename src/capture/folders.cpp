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
  // Binary mode: the texts keep their "\r\n" line ends as they are.
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace kova::capture
