// Paths and the file-system steps of replacing a file, on Windows.
#include <windows.h>
// After windows.h: the runtime's low-level file functions.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova::platform {

const char kPathSeparator = '\\';

}  // namespace kova::platform

namespace kova::platform::files {

namespace {

// Turns a Windows error code into text that can stand inside a longer sentence: the system's
// messages end in a full stop and a line break, which are trimmed. FormatMessageA returns 0 when
// it has no text, so the message is then empty and the bare number is given, such as "error 1234".
std::string SystemErrorText(DWORD error) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace

std::string ResolveTarget(const std::string &path) { return path; }

// A failed attribute query of whatever cause reads as a target that does not exist. Read-only is
// reported here because MoveFileExA will not replace a read-only file, so RenameOver would fail
// later.
TargetState InspectTarget(const std::string &target) {
  const DWORD attributes = GetFileAttributesA(target.c_str());
  TargetState state;
  state.exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (state.exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    state.refusal = "the file is read-only";
  }
  return state;
}

// _O_EXCL with _O_CREAT makes the open fail when the path already exists, so an existing file is
// never overwritten. The error is written only when null is returned.
std::FILE *CreateNewFile(const std::string &path, const std::string &, int &error) {
  const int descriptor =
      _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) {
    error = errno;
    return nullptr;
  }
  std::FILE *file = _fdopen(descriptor, "wb");
  if (file == nullptr) {
    // errno is kept before the clean-up calls can change it. The file deleted here is the one this
    // call has just created.
    error = errno;
    _close(descriptor);
    DeleteFileA(path.c_str());
  }
  return file;
}

bool IsPermissionError(int error) { return error == EACCES; }

// "r+b" needs an existing file and keeps its contents, so after a shorter rewrite the old tail
// remains until CutAtPosition removes it.
std::FILE *OpenForRewriting(const std::string &target) { return std::fopen(target.c_str(), "r+b"); }

bool CutAtPosition(std::FILE *file) {
  // The position is -1 on failure, which must not reach _chsize_s as a length.
  const int64_t length = _ftelli64(file);
  return length >= 0 && _chsize_s(_fileno(file), length) == 0;
}

// _commit has the system write the file's buffers to the disk.
bool FlushToDisk(std::FILE *file) { return _commit(_fileno(file)) == 0; }

// Without MOVEFILE_REPLACE_EXISTING the move fails when the destination exists. The reason is
// written only on failure.
bool RenameOver(const std::string &from, const std::string &to, std::string &reason) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  reason = SystemErrorText(GetLastError());
  return false;
}

// MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
void SyncFolderOf(const std::string &) {}

void RemoveFile(const std::string &path) { DeleteFileA(path.c_str()); }
void RemoveFolder(const std::string &path) { RemoveDirectoryA(path.c_str()); }

std::string ErrorText(int error) { return std::strerror(error); }

unsigned long ProcessNumber() { return static_cast<unsigned long>(_getpid()); }

}  // namespace kova::platform::files
