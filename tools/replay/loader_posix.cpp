/*
 * Loads the plugin with dlopen, finds it beside the running binary, and answers a request for a
 * host window with success and a null window, since nothing here opens one.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "plugin_library.h"

namespace kova::replay {

void *OpenLibrary(const std::string &path, std::string &error) {
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

void *FindSymbol(void *library, const char *name) { return dlsym(library, name); }

void CloseLibrary(void *library) { dlclose(library); }

std::string PluginBesideProgram(const std::string &program) {
  std::error_code failure;
  // The link names the running binary whatever argv holds; program serves only when reading it
  // fails.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) self = program;
  return (self.parent_path() / "kova_ogl.so").string();
}

bool OpenHostWindow(void *&window, std::string &) {
  window = nullptr;
  return true;
}

void ServeHostWindow(void *) {}

void CloseHostWindow(void *) {}

void EndProgram(int code) { std::exit(code); }

}  // namespace kova::replay
