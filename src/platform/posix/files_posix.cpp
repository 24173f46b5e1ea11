// Folders and the executable's location on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

namespace kova::platform {

const char kPathSeparator = '/';

bool FolderExists(const char *path) {
  struct stat status;
  return path != nullptr && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool CreateFolder(const char *path) { return path != nullptr && mkdir(path, 0777) == 0; }

bool ExecutableFolder(char *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  // The kernel's link to the running program, symbolic links resolved.
  const ssize_t length = readlink("/proc/self/exe", buffer, size);
  if (length <= 0 || static_cast<size_t>(length) >= size) {
    buffer[0] = '\0';
    return false;
  }
  buffer[length] = '\0';
  char *last = std::strrchr(buffer, '/');
  if (last == nullptr) {
    buffer[0] = '\0';
    return false;
  }
  last[1] = '\0';
  return true;
}

}  // namespace kova::platform
