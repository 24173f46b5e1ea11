// Inside the platform layer: the file-system steps that replacing a file
// whole is made of, one implementation per system (posix/, win32/).
#pragma once

#include <cstdio>
#include <string>

namespace kova::platform::files {

// The file a path names, links followed; the path itself when it names none.
std::string ResolveTarget(const std::string &path);

// Whether the target exists, and if it does, why it may not be written
// (empty when it may).
struct TargetState {
  bool exists = false;
  std::string refusal;
};
TargetState InspectTarget(const std::string &target);

// Creates a file that did not exist, with the permissions of the target
// where the target exists; null and the system's error code on failure.
std::FILE *CreateNewFile(const std::string &path, const std::string &target, int &error);
// Whether a creation failed for want of permission (rather than a missing
// folder, a full disk, ...).
bool IsPermissionError(int error);
std::FILE *OpenForRewriting(const std::string &target);

// Cuts the file at the current position.
bool CutAtPosition(std::FILE *file);
// Asks the system to put the file's bytes on the disk.
bool FlushToDisk(std::FILE *file);
// Renames over the target; on failure says why.
bool RenameOver(const std::string &from, const std::string &to, std::string &reason);
// Makes a rename into the target's folder survive a crash of the system,
// where that takes a step of its own.
void SyncFolderOf(const std::string &target);
void RemoveFile(const std::string &path);
// Removes a folder that holds nothing.
void RemoveFolder(const std::string &path);

std::string ErrorText(int error);
unsigned long ProcessNumber();

}  // namespace kova::platform::files
