// The platform layer inside the mupen64plus core: the core owns the one
// window the plugin draws into, its size comes from the core's
// configuration, and messages go to the core's log. There are no display
// modes or gamma ramps to set: the core's video extension offers none.
#include <string>

#include "kova/mupen64plus.h"
#include "platform/mupen64plus/core_functions.h"
#include "platform/platform.h"
#include "platform/posix/posix.h"

namespace kova::platform {

namespace {

// The size of the core's window as last set, {0, 0} before the first.
Size windowSize = {0, 0};

int LevelOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return KOVA_M64MSG_ERROR;
    case MessageIcon::Warning: return KOVA_M64MSG_WARNING;
    default: return KOVA_M64MSG_INFO;
  }
}

}  // namespace

void RecordWindowSize(Size size) { windowSize = size; }

// The player sets the window's size in the core's configuration and expects
// the picture drawn at it.
int32_t DefaultRenderResolution() { return 1; }

void RegisterOutputWindowClass(void *) {}

bool HasOutputWindow(void *) { return true; }

// Before the core has made its window, the size it will have.
Size WindowClientSize(void *) {
  if (windowSize.width > 0 && windowSize.height > 0) return windowSize;
  const core::VideoSettings video = core::ReadVideoSettings();
  return {video.width, video.height};
}

Rect WindowRect(void *window) {
  const Size size = WindowClientSize(window);
  return {0, 0, size.width, size.height};
}

Rect WindowNormalRect(void *window) { return WindowRect(window); }

// The core places and sizes its window itself.
void PlaceWindow(void *, ZOrder, Rect, uint32_t) {}
void SetWindowVisibility(void *, ShowMode) {}
void ActivateWindow(void *) {}
void *WindowMenu(void *) { return nullptr; }
void SetWindowMenu(void *, void *) {}
uint32_t WindowStyle(void *) { return 0; }
void SetWindowStyle(void *, uint32_t) {}
void SetFullScreenStyle(void *) {}
void SetCursorVisible(bool) {}

// The one mode there is: the window's.
Size ScreenSize() { return WindowClientSize(nullptr); }

bool CurrentDisplayMode(DisplayMode &mode) {
  const Size size = ScreenSize();
  mode = {static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), 32, 0, {}};
  return true;
}

bool EnumDisplayMode(int32_t index, DisplayMode &mode) {
  return index == 0 && CurrentDisplayMode(mode);
}

// Full screen is the core's business (VidExt_ToggleFullScreen).
bool ChangeDisplayModeFullScreen(const DisplayMode &) { return false; }
bool TestRegistryDisplayMode() { return false; }
void RestoreRegistryDisplayMode() {}
void ResetDisplayMode(const DisplayMode &) {}

bool SetGammaRamp(const GammaRamp &) { return false; }

// Nobody answers here either: the text goes to the core's log and the
// default answer comes back at once.
MessageAnswer ShowMessage(void *, const char *text, const char *caption, MessageButtons buttons,
                          MessageIcon icon) {
  const std::string line =
      std::string(caption != nullptr ? caption : "") + ": " + (text != nullptr ? text : "");
  core::DebugMessage(LevelOf(icon), line.c_str());
  return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void LogNotice(const char *text) { core::DebugMessage(KOVA_M64MSG_WARNING, text); }

bool HostStopping() { return core::StopRequested(); }

// Screenshots and dumps go where the core keeps the user's files: the
// emulator's own folder is usually not writable.
std::string ExecutableFolder() {
  const std::string folder = core::UserDataFolder();
  return folder.empty() ? RunningProgramFolder() : folder;
}

}  // namespace kova::platform
