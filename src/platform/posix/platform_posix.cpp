// The platform layer without a window system: output is off-screen and
// nobody is there to answer a message box.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "host/host_interface.h"
#include "kova/plugin.h"
#include "platform/platform.h"

namespace kova::platform {

namespace {

constexpr Size kOffscreenWindowSize = {640, 480};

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

}  // namespace

Size WindowClientSize(void *window) {
  if (window == nullptr) return kOffscreenWindowSize;
  const KovaWindow *record = static_cast<const KovaWindow *>(window);
  return {record->ClientWidth, record->ClientHeight};
}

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

}  // namespace kova::platform
