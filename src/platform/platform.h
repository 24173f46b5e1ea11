// The operating-system layer: everything the plugin needs of the system, as
// plain functions. Implemented once per platform in win32/ and posix/.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kova::platform {

struct Size {
  int32_t width;
  int32_t height;
};

struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// --- Windows: metrics, placement, menus, styles -----------------------------

// The "RenderResolution" of a settings file without one: the classic
// plugin's 1024 x 1024 targets, or, inside an emulator that sizes its window
// itself, targets of the window's size.
int32_t DefaultRenderResolution();

// The class of the output window, registered once per process at load.
void RegisterOutputWindowClass(void *moduleInstance);

// Whether the handle names a window to draw into. Where there is no window
// system a null handle is valid too: it means off-screen output.
bool HasOutputWindow(void *window);
// Client size of a host window; for a null handle {0, 0}, or the size of the
// off-screen output where there is no window system.
Size WindowClientSize(void *window);
// Outer rectangle of a window in screen coordinates, frame included.
Rect WindowRect(void *window);
// The window's normal (restored) rectangle from its placement.
Rect WindowNormalRect(void *window);

enum class ZOrder { Keep, Topmost, NotTopmost };
// What a placement call changes and shows; combined as bits.
enum PlaceFlags : uint32_t {
  kPlaceNoSize = 1,
  kPlaceNoMove = 2,
  kPlaceNoRedraw = 4,
  kPlaceShow = 8,
  kPlaceFrameChanged = 16,
};
void PlaceWindow(void *window, ZOrder order, Rect rect, uint32_t flags);

enum class ShowMode { Hide, Normal, Show };
void SetWindowVisibility(void *window, ShowMode mode);
void ActivateWindow(void *window);

// The window's menu bar, or null; a null menu removes the bar.
void *WindowMenu(void *window);
void SetWindowMenu(void *window, void *menu);

// The window's style word, as the system keeps it.
uint32_t WindowStyle(void *window);
void SetWindowStyle(void *window, uint32_t style);
// A borderless popup over everything: no caption, frame, system menu or
// minimise and maximise boxes, topmost.
void SetFullScreenStyle(void *window);

void SetCursorVisible(bool visible);
void WaitMilliseconds(uint32_t milliseconds);

// --- Display modes and gamma ------------------------------------------------

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t frequency = 0;
  char formName[32] = {};  // the system's name for the mode's form, often empty
};

// Resolution of the primary screen in its current mode.
Size ScreenSize();
bool CurrentDisplayMode(DisplayMode &mode);
// The system's list of modes, by index; false past its end.
bool EnumDisplayMode(int32_t index, DisplayMode &mode);
// A temporary change, for full screen only.
bool ChangeDisplayModeFullScreen(const DisplayMode &mode);
// Whether the mode stored in the system settings can be set.
bool TestRegistryDisplayMode();
// Returns the display to the mode stored in the system settings.
void RestoreRegistryDisplayMode();
// Sets a mode with the reset flag (the change is applied at once).
void ResetDisplayMode(const DisplayMode &mode);

// One 256-entry ramp per channel: red, green, blue.
using GammaRamp = uint16_t[3][256];
bool SetGammaRamp(const GammaRamp &ramp);

// --- OpenGL context ---------------------------------------------------------

// An OpenGL context and the surface it draws to. What the handles are is the
// platform's business; a record with a null context holds nothing.
struct GlContext {
  void *display = nullptr;  // the window's device context
  void *surface = nullptr;
  void *context = nullptr;  // the rendering context
  void *window = nullptr;
  void *config = nullptr;  // the chosen pixel format
  Size size = {0, 0};      // of an off-screen surface
};

// The steps of context creation, each reported on its own so that the caller
// can say which failed. OpenGlDevice takes the window's device context;
// ChooseGlPixelFormat and SetGlPixelFormat select RGBA 8888, depth 24 or
// more, double-buffered (where there is no window system, setting the format
// makes an off-screen surface of the given size); CreateGlRenderContext makes
// a desktop context with fixed-function support.
bool OpenGlDevice(void *window, GlContext &gl);
bool ChooseGlPixelFormat(GlContext &gl);
bool SetGlPixelFormat(GlContext &gl, Size size);
bool CreateGlRenderContext(GlContext &gl);
bool MakeGlContextCurrent(const GlContext &gl);
// Makes no context current on this thread.
void ClearCurrentGlContext();
// Releases the device context (and an off-screen surface with it).
void ReleaseGlDevice(GlContext &gl);
// Deletes the rendering context with every object in it.
void DeleteGlRenderContext(GlContext &gl);

// All the steps at once; false and an empty record on failure.
bool CreateGlContext(void *window, Size size, GlContext &gl);
void DestroyGlContext(GlContext &gl);

// Matches an off-screen surface to the output size (the context stays
// current); a window's surface follows the window and needs nothing.
bool FitGlSurface(GlContext &gl, Size size);
void SwapGlBuffers(const GlContext &gl);
// The size of the buffers the context draws to: a window's client area, or
// an off-screen surface's size.
Size GlDrawableSize(const GlContext &gl);
// Entry points beyond OpenGL 1.1, looked up by name once a context is current.
void *GetGlProcAddress(const char *name);

// --- Messages ---------------------------------------------------------------

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Yes, No };

// Shows a modal message box and returns the user's answer. Where no one can
// answer, the text goes to standard error and the default answer (Ok, or No
// for a yes/no question) comes back at once.
MessageAnswer ShowMessage(void *owner, const char *text, const char *caption,
                          MessageButtons buttons, MessageIcon icon);
// The prompt of a wait for the user to act elsewhere (in the configuration
// dialog, or in the settings file), which another thread can end. Shows the
// message (OK button, no owner) and returns when the user has closed it;
// where no one can answer a message box, the message goes where
// ShowMessage puts it and the call waits about a second instead, so that a
// loop around it polls rather than spins. Returns early once `ended` has
// been set and EndPromptsForUser called after it.
void PromptUser(const char *text, const char *caption, const std::atomic<bool> &ended);
// From any thread: ends a PromptUser in progress whose `ended` is set.
void EndPromptsForUser();
// Test programs only: the second a prompt waits where no one can answer it
// passes on a clock the test moves instead of the system's. `pause` returns
// once that clock has moved on by the given time, or once `ended` is set;
// EndPromptsForUser calls `wake` so that a pause whose `ended` is set sees
// it. Null, as for every player, is the system's clock. A prompt that shows
// a message box waits for the box to be answered and uses no clock.
struct PromptClock {
  void (*pause)(uint32_t milliseconds, const std::atomic<bool> &ended);
  void (*wake)();
};
void UsePromptClock(const PromptClock *clock);
// Whether the host has asked to stop emulating: a wait that holds the
// host's emulation thread gives up, so that the stop can complete. False
// where the host has no way to say.
bool HostStopping();

// A line for the user's log that asks nothing: the emulator core's log
// inside a core, standard error (and the debugger's output on Windows)
// elsewhere.
void LogNotice(const char *text);

// --- Configuration dialog -------------------------------------------------

// Whether dialogs can be shown: false where there is no window system.
bool HasDialogs();

// What the dialog window reports, as it happens, to the plugin's dialog code.
// All calls come on the thread that created the dialog.
struct DialogEvents {
  // The dialog and its three pages exist: fill the controls.
  void (*opened)(void *dialog, void *const pages[3]);
  void (*command)(int32_t control);  // a push button or check box was pressed
  void (*listSelected)(int32_t control, int32_t index);
  // The text of an edit as it stands, reported before every button press.
  void (*textChanged)(int32_t control, const char *text);
  // The slider moved; returns the position it is to show.
  int32_t (*sliderMoved)(int32_t control, int32_t position);
  void (*closeBox)();   // the window's close box
  void (*destroyed)();  // the window is gone, however it went
};
// Creates the modeless configuration dialog and its pages from the library's
// resources and shows it; null when it cannot be created.
void *CreateConfigurationDialog(void *owner, const DialogEvents &events);
// Destroys the dialog with its pages.
void DestroyConfigurationDialog(void *dialog);
// The dialog's controls, found by id on the dialog or any of its pages.
void SetDialogCheck(void *dialog, int32_t control, bool checked);
void SetDialogText(void *dialog, int32_t control, const char *text);
void FillDialogList(void *dialog, int32_t control, const char *const *entries, size_t count,
                    int32_t selected);
struct SliderSetup {
  int32_t low;
  int32_t high;
  int32_t page;
  int32_t mark;  // shown as the selection
  int32_t position;
};
void SetDialogSlider(void *dialog, int32_t control, const SliderSetup &slider);

// --- Files and folders ------------------------------------------------------

// The folder holding the plugin library and the host's executable, each
// with a trailing separator.
std::string LibraryFolder();
std::string ExecutableFolder();
bool IsFolder(const char *path);
// Creates one folder; true when it exists afterwards.
bool CreateFolder(const char *path);

// Modification time and size of a file, to notice edits without reading it.
struct FileStamp {
  bool exists;
  int64_t modified;  // nanoseconds since 1970, as the file system records it
  int64_t size;
  // Moves when the file's permissions change, which its modification time
  // does not: the status change time, or the attribute bits where the
  // system keeps no such time.
  int64_t status;
  bool operator==(const FileStamp &) const = default;
};
FileStamp StampFile(const std::string &path);
// The current time on the clock of FileStamp::modified.
int64_t FileClockNow();

// Replacing a file whole: the new bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the old file, so
// that a crash or a kill at any moment leaves either the old file or the
// new one, byte for byte.
// A folder that takes no new file but holds a writable file (made so by its
// owner) still gets the file written: in place, over the old bytes, then cut
// to the new length, without that guarantee.
struct FileReplacement {
  std::FILE *file = nullptr;  // open for binary writing
  std::string temporary;      // empty when the file is written in place
  std::string target;         // the file to replace, links followed
};
// Opens the temporary file. False, with the reason, when the file is
// read-only, or its folder takes no new file and the file cannot be written.
bool BeginFileReplacement(const std::string &path, FileReplacement &replacement,
                          std::string &reason);
// Flushes the temporary file to disk and renames it over the target. The
// temporary file is closed in any case, and removed when this fails (a
// write error, a full disk): the target is then as it was.
bool CommitFileReplacement(FileReplacement &replacement, std::string &reason);
// Closes and removes the temporary file; the target stays as it was.
void AbandonFileReplacement(FileReplacement &replacement);

// Undoing a write that is only part of a whole (the files of one export):
// removes a file, or a folder that holds nothing. Failures are ignored.
void RemoveWrittenFile(const std::string &path);
void RemoveEmptyFolder(const std::string &path);

inline bool ReplaceFileContents(const std::string &path, const void *bytes, size_t size,
                                std::string &reason) {
  FileReplacement replacement;
  if (!BeginFileReplacement(path, replacement, reason)) return false;
  if (size > 0 && std::fwrite(bytes, 1, size, replacement.file) != size) {
    AbandonFileReplacement(replacement);
    reason = "the data could not be written (is the disk full?)";
    return false;
  }
  return CommitFileReplacement(replacement, reason);
}

}  // namespace kova::platform

// Paths for screenshots and dumps.
namespace kova::platform {

// The separator between a folder and a name in a path.
extern const char kPathSeparator;

}  // namespace kova::platform
