// Paths and the file-system steps of replacing a file, on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova::platform {

// Supplies the separate file-system steps of replacing a file, keeping no state between calls, so
// their order is up to the caller. Links are resolved and the target inspected first. A new file
// is then written, flushed and renamed over the target, or the old one is rewritten in place and
// cut.
const char kPathSeparator = '/';

}  // namespace kova::platform

namespace kova::platform::files {

// A rename over a link would replace the link itself, hence the resolving. A path that cannot be
// resolved, such as a missing file, comes back unchanged.
std::string ResolveTarget(const std::string &path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

TargetState InspectTarget(const std::string &target) {
  struct stat status = {};
  TargetState state;
  state.exists = stat(target.c_str(), &status) == 0;
  if (!state.exists) return state;
  // A file the user made read-only stays as it is, even for a user whom the
  // system would let write it.
  if ((status.st_mode & 0222) == 0) {
    state.refusal = "the file is read-only";
  } else if (access(target.c_str(), W_OK) != 0) {
    state.refusal = ErrorText(errno);
  }
  return state;
}

std::FILE *CreateNewFile(const std::string &path, const std::string &target, int &error) {
  // O_EXCL makes an existing name fail with EEXIST instead of being overwritten.
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    error = errno;
    return nullptr;
  }
  struct stat status = {};
  // fchmod bypasses the umask, so a target of mode 0664 keeps it under umask 022.
  if (stat(target.c_str(), &status) == 0) fchmod(descriptor, status.st_mode & 07777);
  std::FILE *file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    error = errno;
    close(descriptor);
    unlink(path.c_str());
  }
  return file;
}

bool IsPermissionError(int error) { return error == EACCES || error == EPERM; }

// "r+b" neither creates nor empties the file.
std::FILE *OpenForRewriting(const std::string &target) { return std::fopen(target.c_str(), "r+b"); }

// After 60 bytes written over 100, the position is 60 and the old tail goes.
bool CutAtPosition(std::FILE *file) {
  const off_t length = ftello(file);
  return length >= 0 && ftruncate(fileno(file), length) == 0;
}

// fsync does not see bytes still in the stdio buffer; fflush must come first.
bool FlushToDisk(std::FILE *file) { return fsync(fileno(file)) == 0; }

bool RenameOver(const std::string &from, const std::string &to, std::string &reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = ErrorText(errno);
  return false;
}

// Makes the rename itself durable. "/a/b" syncs "/a", "/b" syncs "/", and "b" syncs ".".
void SyncFolderOf(const std::string &target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : target.substr(0, slash);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

void RemoveFile(const std::string &path) { unlink(path.c_str()); }
void RemoveFolder(const std::string &path) { rmdir(path.c_str()); }

std::string ErrorText(int error) { return std::strerror(error); }

unsigned long ProcessNumber() { return static_cast<unsigned long>(getpid()); }

}  // namespace kova::platform::files
