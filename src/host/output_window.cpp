// The output window's size and the switch between windowed and full-screen
// output.
#include "core/render_state.h"
#include "host/output.h"
#include "screen/screen_geometry.h"

namespace kova::host {

namespace {

int32_t Width(const platform::Rect &r) { return r.right - r.left; }
int32_t Height(const platform::Rect &r) { return r.bottom - r.top; }

// Records what LeaveFullScreen needs to undo the switch. If the display mode cannot be changed, it
// returns before touching the window, the menu or the status bar.
void EnterFullScreen() {
  OutputState &out = rs.output;
  void *window = rs.host.hWnd;
  // Mode and rectangle are taken before the mode change, which can alter both.
  platform::CurrentDisplayMode(out.SavedDisplayMode);
  out.SavedWindowRect = platform::WindowRect(window);

  platform::DisplayMode mode;
  // When the system has no mode with the chosen number, full screen keeps the current width and
  // height.
  if (!platform::EnumDisplayMode(rs.settings.FullScreenNo, mode)) {
    mode = {out.SavedDisplayMode.width, out.SavedDisplayMode.height, 32, 0};
  }
  if (!platform::ChangeDisplayModeFullScreen(mode)) {
    rs.host.FullScreenActive = 0;
    return;
  }

  platform::SetCursorVisible(false);
  out.SavedNormalRect = platform::WindowNormalRect(window);
  platform::SetWindowVisibility(rs.host.hStatusBar, platform::ShowMode::Hide);
  // RemovedMenu is set only when there is a menu, and LeaveFullScreen puts it back.
  if (void *menu = platform::WindowMenu(window)) {
    out.RemovedMenu = menu;
    platform::SetWindowMenu(window, nullptr);
  }
  platform::SetWindowVisibility(window, platform::ShowMode::Hide);

  // Must be read before the full-screen style replaces it.
  out.SavedStyle = platform::WindowStyle(window);
  platform::SetFullScreenStyle(window);

  // The window first covers the whole screen while still hidden, then is shown topmost at the size
  // of the mode.
  const platform::Size screen = platform::ScreenSize();
  platform::PlaceWindow(window, platform::ZOrder::Keep, {0, 0, screen.width, screen.height}, 0);
  const int32_t width = static_cast<int32_t>(mode.width);
  const int32_t height = static_cast<int32_t>(mode.height);
  platform::PlaceWindow(window, platform::ZOrder::Topmost, {0, 0, width, height},
                        platform::kPlaceShow);

  screen::SetOutputSize(width, height);
  // Set last, once the switch is complete; ComputeDrawableArea then stops subtracting the status
  // bar.
  rs.host.FullScreenActive = 1;
}

// Puts the display mode back before placing the window, since the saved rectangles belong to the
// windowed desktop.
void LeaveFullScreen() {
  OutputState &out = rs.output;
  void *window = rs.host.hWnd;
  platform::SetWindowStyle(window, 0);
  platform::SetWindowVisibility(window, platform::ShowMode::Normal);

  // Both branches restore the registry's mode; only a passed test also sets the mode saved on
  // entry.
  if (platform::TestRegistryDisplayMode()) {
    platform::RestoreRegistryDisplayMode();
    platform::ResetDisplayMode(out.SavedDisplayMode);
  } else {
    platform::RestoreRegistryDisplayMode();
  }

  platform::SetWindowVisibility(rs.host.hStatusBar, platform::ShowMode::Show);
  // Cleared after use, so a later switch cannot put back an old menu.
  if (out.RemovedMenu != nullptr) {
    platform::SetWindowMenu(window, out.RemovedMenu);
    out.RemovedMenu = nullptr;
  }
  platform::SetWindowStyle(window, out.SavedStyle);

  // Takes only the position from the normal rectangle, as kPlaceNoSize leaves the size alone; the
  // placement further down restores position and size from SavedWindowRect.
  platform::PlaceWindow(window, platform::ZOrder::NotTopmost, out.SavedNormalRect,
                        platform::kPlaceNoSize | platform::kPlaceShow);
  platform::SetCursorVisible(true);
  platform::PlaceWindow(window, platform::ZOrder::Keep, out.SavedWindowRect, platform::kPlaceShow);

  const platform::Rect now = platform::WindowRect(window);
  screen::SetOutputSize(Width(now), Height(now));
  rs.host.FullScreenActive = 0;
}

}  // namespace

// An index of 3 gives 640 by 480; -1 or 9 gives 320 by 240.
platform::Size WindowModeSize(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(std::size(kWindowModes))) return kWindowModes[0];
  return kWindowModes[index];
}

// Window less client is the frame, which is added to the mode. For mode 640x480, window 336x298,
// client 320x240 and a status bar of 20, the result is 656 by 558.
platform::Size OuterWindowSize(platform::Size mode, platform::Rect window, platform::Size client,
                               int32_t statusBarHeight) {
  return {mode.width + Width(window) - client.width,
          mode.height + Height(window) - client.height + statusBarHeight};
}

// Measures the frame at the current size, then resizes with the top left corner fixed.
// OutputWindow must be set first, as PrepareOutput does.
void SizeOutputWindow() {
  void *window = rs.output.OutputWindow;
  const platform::Size mode = WindowModeSize(rs.settings.WindowModeNo);
  const platform::Size client = platform::WindowClientSize(window);
  const platform::Rect rect = platform::WindowRect(window);
  const int32_t statusBar =
      rs.host.hStatusBar != nullptr ? platform::WindowClientSize(rs.host.hStatusBar).height : 0;
  const platform::Size outer = OuterWindowSize(mode, rect, client, statusBar);
  // The output size is the outer size, frame and status bar included, as it is after leaving full
  // screen.
  screen::SetOutputSize(outer.width, outer.height);
  platform::PlaceWindow(window, platform::ZOrder::Keep,
                        {rect.left, rect.top, rect.left + outer.width, rect.top + outer.height},
                        platform::kPlaceNoRedraw);
  // Taking the menu off and on again lays the menu bar out anew.
  if (void *menu = platform::WindowMenu(window)) {
    platform::SetWindowMenu(window, nullptr);
    platform::SetWindowMenu(window, menu);
  }
  platform::ActivateWindow(window);
}

void ToggleFullScreen() {
  if (rs.host.FullScreenActive) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
}

}  // namespace kova::host
