// The operating-system layer: everything the plugin needs of the system, as
// plain functions. Implemented once per platform in win32/ and posix/.
#pragma once

#include <cstdint>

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

}  // namespace kova::platform
