// Replacing a file whole, the same on every system: a temporary file beside
// the target, flushed to disk, then renamed over it.
#include <atomic>
#include <cerrno>

#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova::platform {

// Leaves an open file in the replacement for the caller to write, until CommitFileReplacement or
// AbandonFileReplacement closes it. An open file with an empty temporary name means the target
// itself is being rewritten.
bool BeginFileReplacement(const std::string &path, FileReplacement &replacement,
                          std::string &reason) {
  replacement = {};
  replacement.target = files::ResolveTarget(path);
  const files::TargetState target = files::InspectTarget(replacement.target);
  if (!target.refusal.empty()) {
    reason = target.refusal;
    return false;
  }
  // One name per process and write: two plugins sharing a settings file
  // never write into each other's temporary file.
  static std::atomic<uint32_t> writes = 0;
  int error = 0;
  // Only a name already taken earns another try, under the next number: for process 412,
  // ".412-0.tmp", then ".412-1.tmp".
  for (int attempt = 0; attempt < 100 && replacement.file == nullptr; ++attempt) {
    replacement.temporary = replacement.target + "." + std::to_string(files::ProcessNumber()) +
                            "-" + std::to_string(writes.fetch_add(1)) + ".tmp";
    replacement.file = files::CreateNewFile(replacement.temporary, replacement.target, error);
    if (replacement.file == nullptr && error != EEXIST) break;
  }
  if (replacement.file != nullptr) return true;
  reason = files::ErrorText(error);
  replacement.temporary.clear();
  // A folder that refuses new files may still hold a writable target. The reason stays filled even
  // if this succeeds, so only the result tells.
  if (!target.exists || !files::IsPermissionError(error)) return false;
  replacement.file = files::OpenForRewriting(replacement.target);
  return replacement.file != nullptr;
}

bool CommitFileReplacement(FileReplacement &replacement, std::string &reason) {
  if (replacement.file == nullptr) {
    reason = "no file is being written";
    return false;
  }
  std::FILE *file = replacement.file;
  replacement.file = nullptr;
  const bool inPlace = replacement.temporary.empty();
  errno = 0;
  // The stream's buffer is emptied before the cut and the disk flush. In place, 300 new bytes over
  // 500 old ones would otherwise leave 200 stale bytes behind.
  bool written = std::ferror(file) == 0 && std::fflush(file) == 0 &&
                 (!inPlace || files::CutAtPosition(file)) && files::FlushToDisk(file);
  // Kept before fclose can change errno; it is 0 when only ferror reported the failure.
  int error = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    reason = error != 0 ? files::ErrorText(error) : "the data could not be written";
    if (!inPlace) files::RemoveFile(replacement.temporary);
    return false;
  }
  if (inPlace) return true;
  // Renamed only once closed and complete, so a failure up to here leaves the old target whole.
  if (!files::RenameOver(replacement.temporary, replacement.target, reason)) {
    files::RemoveFile(replacement.temporary);
    return false;
  }
  files::SyncFolderOf(replacement.target);
  return true;
}

void RemoveWrittenFile(const std::string &path) { files::RemoveFile(path); }
void RemoveEmptyFolder(const std::string &path) { files::RemoveFolder(path); }

// In place, there is nothing to roll back: bytes already written stay in the target.
void AbandonFileReplacement(FileReplacement &replacement) {
  if (replacement.file != nullptr) std::fclose(replacement.file);
  if (!replacement.temporary.empty()) files::RemoveFile(replacement.temporary);
  replacement.file = nullptr;
  replacement.temporary.clear();
}

}  // namespace kova::platform
