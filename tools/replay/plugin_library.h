// A host's view of the plugin: the library loaded at run time and its exports
// looked up by name, as an emulator does it.
#pragma once

#include <string>

#include "kova/plugin.h"

namespace kova::replay {

struct PluginLibrary {
  void *handle = nullptr;
  void (*GetDllInfo)(PluginInfo *) = nullptr;
  int32_t (*InitiateGFX)(GfxHostInfo) = nullptr;
  void (*RomOpen)() = nullptr;
  void (*ProcessDList)() = nullptr;
  void (*RomClosed)() = nullptr;
  void (*CloseDLL)() = nullptr;
  void (*ChangeWindow)() = nullptr;
  int32_t (*GetFullScreenStatus)() = nullptr;
  void (*CaptureScreen)(const char *) = nullptr;
  void (*ReadScreen2)(void *, int *, int *, int) = nullptr;
  // Null for a plugin without them.
  void (*RecordVrmlWorlds)(int32_t) = nullptr;
  int32_t (*WriteVrmlWorld)(const char *, char *, int32_t) = nullptr;
};

// Loads the library at path and looks up its exports. On failure returns
// false and says why in error.
bool LoadPlugin(const std::string &path, PluginLibrary &plugin, std::string &error);
void UnloadPlugin(PluginLibrary &plugin);

// loader_posix.cpp / loader_win32.cpp
void *OpenLibrary(const std::string &path, std::string &error);
void *FindSymbol(void *library, const char *name);
void CloseLibrary(void *library);
// The plugin's file in the folder of the running program; program is the
// program's own path as started, used when the system cannot tell.
std::string PluginBesideProgram(const std::string &program);
// The emulator's main window the plugin draws in. On Windows the plugin needs
// one for its OpenGL context; elsewhere it draws off screen and the window is
// null. False, saying why, when the system gives no window.
bool OpenHostWindow(void *&window, std::string &error);
// Delivers the window's waiting messages, as an emulator's loop does between
// tasks.
void ServeHostWindow(void *window);
void CloseHostWindow(void *window);
// Ends the program with this exit code, its output flushed.
[[noreturn]] void EndProgram(int code);

}  // namespace kova::replay
