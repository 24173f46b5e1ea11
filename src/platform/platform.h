// The operating-system layer: everything the plugin needs of the system, as
// plain functions. Implemented once per platform in win32/ and posix/.
#pragma once

#include <cstdint>
#include <string>

namespace kova::platform {

struct Size {
  int32_t width;
  int32_t height;
};

// Client size of a host window; {0, 0} for a null handle.
Size WindowClientSize(void *window);

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Yes, No };

// Shows a modal message box and returns the user's answer. Where no one can
// answer, the text goes to standard error and the default answer (Ok, or No
// for a yes/no question) comes back at once.
MessageAnswer ShowMessage(void *owner, const char *text, const char *caption,
                          MessageButtons buttons, MessageIcon icon);

// After a message box that asks the user to act elsewhere (in the
// configuration dialog, or in the settings file): where the box came back at
// once because no one can answer it, waits about a second so that a loop
// around the box polls instead of spinning; where the box itself waited for
// the user, returns at once.
void PauseForUser();

// Folder of the plugin library's own file (not the host executable's), with
// a trailing separator; empty when it cannot be found.
std::string LibraryFolder();

// Modification time and size of a file, to notice edits without reading it.
struct FileStamp {
  bool exists;
  int64_t modified;  // nanoseconds since 1970, as the file system records it
  int64_t size;
  bool operator==(const FileStamp &) const = default;
};
FileStamp StampFile(const std::string &path);
// The current time on the clock of FileStamp::modified.
int64_t FileClockNow();

}  // namespace kova::platform
