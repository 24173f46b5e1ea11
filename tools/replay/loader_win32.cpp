#include <windows.h>

#include <filesystem>

#include "plugin_library.h"

namespace kova::replay {

void *OpenLibrary(const std::string &path, std::string &error) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
  return reinterpret_cast<void *>(library);
}

void *FindSymbol(void *library, const char *name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string PluginBesideProgram(const std::string &program) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::filesystem::path path = length > 0 && length < MAX_PATH
                                         ? std::filesystem::path(std::string(self, length))
                                         : std::filesystem::path(program);
  return (path.parent_path() / "kova_ogl.dll").string();
}

}  // namespace kova::replay
