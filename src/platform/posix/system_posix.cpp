// What every POSIX build shares: the library's folder, files and their time
// stamps, and waiting.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <ctime>
#include <mutex>

#include "platform/platform.h"
#include "platform/posix/posix.h"

namespace kova::platform {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

int64_t Nanoseconds(const timespec &time) {
  return static_cast<int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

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

void WaitMilliseconds(uint32_t milliseconds) {
  timespec duration = {static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&duration, nullptr);
}

namespace {

constexpr uint32_t kPromptPauseMs = 1000;

std::mutex promptLock;
std::condition_variable promptEnd;
std::atomic<const PromptClock *> promptClock = nullptr;

}  // namespace

void PromptUser(const char *text, const char *caption, const std::atomic<bool> &ended) {
  // Nobody answers a message box here: the user acts by editing the settings
  // file, which the caller re-reads after this pause.
  ShowMessage(nullptr, text, caption, MessageButtons::Ok, MessageIcon::None);
  if (const PromptClock *clock = promptClock.load()) {
    clock->pause(kPromptPauseMs, ended);
    return;
  }
  std::unique_lock<std::mutex> lock(promptLock);
  promptEnd.wait_for(lock, std::chrono::milliseconds(kPromptPauseMs),
                     [&ended] { return ended.load(); });
}

void EndPromptsForUser() {
  // Taken and released, so that a prompt that has not yet seen `ended` set
  // is already waiting, and is woken.
  { std::lock_guard<std::mutex> lock(promptLock); }
  promptEnd.notify_all();
  if (const PromptClock *clock = promptClock.load()) clock->wake();
}

void UsePromptClock(const PromptClock *clock) { promptClock = clock; }

FileStamp StampFile(const std::string &path) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) return {false, 0, 0, 0};
  return {true, Nanoseconds(status.st_mtim), static_cast<int64_t>(status.st_size),
          Nanoseconds(status.st_ctim)};
}

int64_t FileClockNow() {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

std::string RunningProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  const std::string file(path, static_cast<size_t>(length));
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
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
