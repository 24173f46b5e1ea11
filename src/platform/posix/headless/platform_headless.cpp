// The platform layer without a window system: output is off-screen and
// nobody is there to answer a message box.
//
// A window is a KovaWindow record the host hands over (or, for a null
// handle, the off-screen window below). It has no frame, no menu and no
// position of its own: its outer rectangle is its client area at (0, 0), and
// sizing it sets its client size.
#include <cstdio>

#include "kova/plugin.h"
#include "platform/platform.h"
#include "platform/posix/posix.h"

namespace kova::platform {

namespace {

KovaWindow offscreenWindow = {640, 480};

KovaWindow &WindowRecord(void *window) {
  return window != nullptr ? *static_cast<KovaWindow *>(window) : offscreenWindow;
}

// A fixed list of display modes; the first of them is the desktop's.
constexpr DisplayMode kDisplayModes[] = {
    {1024, 768, 32, 60},  {640, 480, 32, 60},   {800, 600, 32, 60},
    {1280, 1024, 32, 60}, {1600, 1200, 32, 60},
};
constexpr DisplayMode kDesktopMode = kDisplayModes[0];
DisplayMode currentMode = kDesktopMode;

}  // namespace

int32_t DefaultRenderResolution() { return 0; }

void RegisterOutputWindowClass(void *) {}

bool HasOutputWindow(void *) { return true; }

Size WindowClientSize(void *window) {
  const KovaWindow &record = WindowRecord(window);
  return {record.ClientWidth, record.ClientHeight};
}

Rect WindowRect(void *window) {
  const Size size = WindowClientSize(window);
  return {0, 0, size.width, size.height};
}

Rect WindowNormalRect(void *window) { return WindowRect(window); }

void PlaceWindow(void *window, ZOrder, Rect rect, uint32_t flags) {
  if (flags & kPlaceNoSize) return;
  KovaWindow &record = WindowRecord(window);
  record.ClientWidth = rect.right - rect.left;
  record.ClientHeight = rect.bottom - rect.top;
}

void SetWindowVisibility(void *, ShowMode) {}
void ActivateWindow(void *) {}
void *WindowMenu(void *) { return nullptr; }
void SetWindowMenu(void *, void *) {}
uint32_t WindowStyle(void *) { return 0; }
void SetWindowStyle(void *, uint32_t) {}
void SetFullScreenStyle(void *) {}
void SetCursorVisible(bool) {}

Size ScreenSize() {
  return {static_cast<int32_t>(currentMode.width), static_cast<int32_t>(currentMode.height)};
}

bool CurrentDisplayMode(DisplayMode &mode) {
  mode = currentMode;
  return true;
}

bool EnumDisplayMode(int32_t index, DisplayMode &mode) {
  if (index < 0 || index >= static_cast<int32_t>(std::size(kDisplayModes))) return false;
  mode = kDisplayModes[index];
  return true;
}

bool ChangeDisplayModeFullScreen(const DisplayMode &mode) {
  if (mode.width == 0 || mode.height == 0) return false;
  currentMode = mode;
  return true;
}

bool TestRegistryDisplayMode() { return true; }
void RestoreRegistryDisplayMode() { currentMode = kDesktopMode; }
void ResetDisplayMode(const DisplayMode &mode) { currentMode = mode; }

// Accepted and not applied: there is no display to apply it to.
bool SetGammaRamp(const GammaRamp &) { return true; }

MessageAnswer ShowMessage(void *, const char *text, const char *caption, MessageButtons buttons,
                          MessageIcon) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void LogNotice(const char *text) { std::fprintf(stderr, "%s\n", text); }

// A host of this interface has no way to say it is stopping: it closes the
// cartridge.
bool HostStopping() { return false; }

std::string ExecutableFolder() { return RunningProgramFolder(); }

}  // namespace kova::platform
