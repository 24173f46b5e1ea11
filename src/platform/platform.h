// The operating-system layer: everything the plugin needs of the system, as
// plain functions. Implemented once per platform in win32/ and posix/.
#pragma once

#include <cstddef>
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

// An OpenGL context and the surface it draws to. What the handles are is the
// platform's business; a record with a null context holds nothing.
struct GlContext {
  void *display = nullptr;
  void *surface = nullptr;
  void *context = nullptr;
  void *window = nullptr;
};

// Creates a desktop OpenGL context with fixed-function support (RGBA 8888,
// depth 24 or more, double-buffered) drawing into the window, or into an
// off-screen surface of the given size where there is no window. Returns
// false and leaves the record empty on failure.
bool CreateGlContext(void *window, Size size, GlContext &gl);
void DestroyGlContext(GlContext &gl);
bool MakeGlContextCurrent(const GlContext &gl);
void SwapGlBuffers(const GlContext &gl);
// Entry points beyond OpenGL 1.1, looked up by name once a context is current.
void *GetGlProcAddress(const char *name);

}  // namespace kova::platform

// Folders and files for screenshots and dumps.
namespace kova::platform {

// The separator between a folder and a name in a path.
extern const char kPathSeparator;

// True when the path names an existing folder (not a file).
bool FolderExists(const char *path);
// Creates one folder (not its parents). Returns false when it could not.
bool CreateFolder(const char *path);
// The folder of the process's main executable (the host, not this library),
// with a trailing separator, as a zero-terminated text in buffer. Returns
// false, with an empty buffer, when it cannot be found or does not fit.
bool ExecutableFolder(char *buffer, size_t size);

}  // namespace kova::platform
