// The platform layer without a window system: output is off-screen and
// nobody is there to answer a message box.
//
// A window is a KovaWindow record the host hands over (or, for a null
// handle, the off-screen window below). It has no frame, no menu and no
// position of its own: its outer rectangle is its client area at (0, 0), and
// sizing it sets its client size.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/host_interface.h"
#include "kova/plugin.h"
#include "platform/platform.h"

namespace kova::platform {

namespace {

KovaWindow offscreenWindow = {640, 480};

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

int64_t Nanoseconds(const timespec &time) {
  return static_cast<int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

// The loader's notification: the library was mapped into the process.
__attribute__((constructor)) void OnLibraryLoad() {
  host::LibraryEntry(reinterpret_cast<void *>(&OnLibraryLoad));
  // The loader may know the library by a path relative to the current
  // folder, which the host is free to change later.
  LibraryFolder();
}

KovaWindow &WindowRecord(void *window) {
  return window != nullptr ? *static_cast<KovaWindow *>(window) : offscreenWindow;
}

// A fixed list of display modes; the first of them is the desktop's.
constexpr DisplayMode kDisplayModes[] = {
    {1024, 768, 32, 60},  {640, 480, 32, 60},   {800, 600, 32, 60},
    {1280, 1024, 32, 60}, {1600, 1200, 32, 60},
};
constexpr DisplayMode kDesktopMode = kDisplayModes[0];
DisplayMode currentMode = kDesktopMode;

std::string FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

void RegisterOutputWindowClass(void *) {}

bool HasOutputWindow(void *) { return true; }

Size WindowClientSize(void *window) {
  const KovaWindow &record = WindowRecord(window);
  return {record.ClientWidth, record.ClientHeight};
}

Rect WindowRect(void *window) {
  const Size size = WindowClientSize(window);
  return {0, 0, size.width, size.height};
}

Rect WindowNormalRect(void *window) { return WindowRect(window); }

void PlaceWindow(void *window, ZOrder, Rect rect, uint32_t flags) {
  if (flags & kPlaceNoSize) return;
  KovaWindow &record = WindowRecord(window);
  record.ClientWidth = rect.right - rect.left;
  record.ClientHeight = rect.bottom - rect.top;
}

void SetWindowVisibility(void *, ShowMode) {}
void ActivateWindow(void *) {}
void *WindowMenu(void *) { return nullptr; }
void SetWindowMenu(void *, void *) {}
uint32_t WindowStyle(void *) { return 0; }
void SetWindowStyle(void *, uint32_t) {}
void SetFullScreenStyle(void *) {}
void SetCursorVisible(bool) {}

void WaitMilliseconds(uint32_t milliseconds) {
  timespec duration = {static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&duration, nullptr);
}

Size ScreenSize() {
  return {static_cast<int32_t>(currentMode.width), static_cast<int32_t>(currentMode.height)};
}

bool CurrentDisplayMode(DisplayMode &mode) {
  mode = currentMode;
  return true;
}

bool EnumDisplayMode(int32_t index, DisplayMode &mode) {
  if (index < 0 || index >= static_cast<int32_t>(std::size(kDisplayModes))) return false;
  mode = kDisplayModes[index];
  return true;
}

bool ChangeDisplayModeFullScreen(const DisplayMode &mode) {
  if (mode.width == 0 || mode.height == 0) return false;
  currentMode = mode;
  return true;
}

bool TestRegistryDisplayMode() { return true; }
void RestoreRegistryDisplayMode() { currentMode = kDesktopMode; }
void ResetDisplayMode(const DisplayMode &mode) { currentMode = mode; }

// Accepted and not applied: there is no display to apply it to.
bool SetGammaRamp(const GammaRamp &) { return true; }

MessageAnswer ShowMessage(void *, const char *text, const char *caption, MessageButtons buttons,
                          MessageIcon) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void PauseForUser() {
  // Nobody answers a message box here: the user acts by editing the settings
  // file, which the caller re-reads after this pause.
  timespec second = {1, 0};
  while (nanosleep(&second, &second) != 0) {
  }
}

namespace {

std::string FindLibraryFolder() {
  // Any address inside the library names its file; the module handle the
  // loader notification stored is not needed for that.
  Dl_info info = {};
  if (dladdr(reinterpret_cast<void *>(&FindLibraryFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  char absolute[PATH_MAX];
  const std::string file =
      realpath(info.dli_fname, absolute) != nullptr ? absolute : info.dli_fname;
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

std::string LibraryFolder() {
  static const std::string folder = FindLibraryFolder();
  return folder;
}

FileStamp StampFile(const std::string &path) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) return {false, 0, 0};
  return {true, Nanoseconds(status.st_mtim), static_cast<int64_t>(status.st_size)};
}

int64_t FileClockNow() {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

std::string ExecutableFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  return FolderOf(std::string(path, static_cast<size_t>(length)));
}

bool IsFolder(const char *path) {
  struct stat status;
  return path != nullptr && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool CreateFolder(const char *path) {
  if (path == nullptr) return false;
  mkdir(path, 0777);
  return IsFolder(path);
}

}  // namespace kova::platform
