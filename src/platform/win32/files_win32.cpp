// Folders and the executable's location on Windows.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"

namespace kova::platform {

const char kPathSeparator = '\\';

bool FolderExists(const char *path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(const char *path) {
  return path != nullptr && CreateDirectoryA(path, nullptr) != 0;
}

bool ExecutableFolder(char *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  // A null module is the process's main executable, not this library.
  const DWORD capacity = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  const DWORD length = GetModuleFileNameA(nullptr, buffer, capacity);
  if (length == 0 || length >= capacity) {
    buffer[0] = '\0';
    return false;
  }
  char *last = nullptr;
  for (char *c = buffer; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') last = c;
  }
  if (last == nullptr) {
    buffer[0] = '\0';
    return false;
  }
  last[1] = '\0';
  return true;
}

}  // namespace kova::platform
