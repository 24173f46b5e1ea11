// The platform layer without a window system: output is off-screen and
// nobody is there to answer a message box.
#include <dlfcn.h>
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

std::string LibraryFolder() {
  // Any address inside the library names its file; the module handle the
  // loader notification stored is not needed for that.
  Dl_info info = {};
  if (dladdr(reinterpret_cast<void *>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  const std::string file = info.dli_fname;
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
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
