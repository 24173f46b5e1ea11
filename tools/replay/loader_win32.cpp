#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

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
  // A length of MAX_PATH means the path was cut off, so it is not used.
  const std::filesystem::path path = length > 0 && length < MAX_PATH
                                         ? std::filesystem::path(std::string(self, length))
                                         : std::filesystem::path(program);
  return (path.parent_path() / "kova_ogl.dll").string();
}

namespace {

const char kHostWindowClass[] = "KovaReplayHost";

bool RegisterHostWindowClass() {
  // Registered once per process, as a second registration of the same name would fail; the first
  // result, good or bad, is kept.
  static const bool registered = [] {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kHostWindowClass;
    return RegisterClassA(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

bool OpenHostWindow(void *&window, std::string &error) {
  // The plugin gives the window the size of its window mode.
  HWND created =
      RegisterHostWindowClass()
          ? CreateWindowExA(0, kHostWindowClass, "kova-replay", WS_OVERLAPPEDWINDOW, 0, 0, 660, 520,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)
          : nullptr;
  window = created;
  if (created == nullptr) {
    error = "cannot create the host window: error " + std::to_string(GetLastError());
    return false;
  }
  // Shown without taking the focus from the window the user is working in.
  ShowWindow(created, SW_SHOWNOACTIVATE);
  return true;
}

void ServeHostWindow(void *window) {
  MSG message;
  // PeekMessage returns at once when the queue is empty, so this never holds up the replay as
  // GetMessage would.
  while (PeekMessageA(&message, static_cast<HWND>(window), 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void CloseHostWindow(void *window) {
  if (window != nullptr) DestroyWindow(static_cast<HWND>(window));
}

// A process that returns from main under Wine still runs the exit handlers of
// the Unix libraries it loaded (Mesa's and LLVM's among them) after Wine's
// server has counted it as ended, and the server kills a process that is
// still there half a second later: on a busy machine a run that played every
// scene would end by SIGKILL. TerminateProcess leaves without those handlers;
// every plugin the program loaded has been unloaded by then.
void EndProgram(int code) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace kova::replay
