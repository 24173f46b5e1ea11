// The platform layer on Windows: user32 and gdi32.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace kova::platform {

namespace {

HWND Handle(void *window) { return static_cast<HWND>(window); }

Rect FromRect(const RECT &rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

DisplayMode FromDevMode(const DEVMODEA &mode) {
  // The braces zero the rest of the result, and the loop stops one short of the field's end, so
  // the copied name always ends with a zero.
  DisplayMode result = {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel,
                        mode.dmDisplayFrequency};
  // The form name need not end with a zero when it fills its field.
  for (size_t i = 0; i + 1 < sizeof result.formName && mode.dmFormName[i] != 0; ++i) {
    result.formName[i] = static_cast<char>(mode.dmFormName[i]);
  }
  return result;
}

// Windows reads only the members that dmFields names. A frequency of 0 is therefore left out
// altogether, which leaves the refresh rate to the system.
DEVMODEA ToDevMode(const DisplayMode &mode) {
  DEVMODEA devMode = {};
  devMode.dmSize = sizeof devMode;
  devMode.dmPelsWidth = mode.width;
  devMode.dmPelsHeight = mode.height;
  devMode.dmBitsPerPel = mode.bitsPerPixel;
  devMode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  if (mode.frequency != 0) {
    devMode.dmDisplayFrequency = mode.frequency;
    devMode.dmFields |= DM_DISPLAYFREQUENCY;
  }
  return devMode;
}

// Gives the folder with its trailing separator, so a file name can be appended directly:
// "C:\games\a.dll" becomes "C:\games\". A null module means the program's executable.
std::string FolderOfModule(HMODULE module) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  // A path too long for the buffer is cut and the buffer's size returned, so a length that reaches
  // it counts as failure, like 0.
  if (length == 0 || length >= sizeof path) return ".\\";
  std::string text(path, length);
  const size_t separator = text.find_last_of("\\/");
  return separator == std::string::npos ? std::string(".\\") : text.substr(0, separator + 1);
}

}  // namespace

// A class with no style, the default window procedure, no icon, the arrow
// cursor and the window background brush. No window of it is ever created.
void RegisterOutputWindowClass(void *moduleInstance) {
  // Only the first call registers. The flag is raised before the attempt, so a failed registration
  // is not tried again, and a later call's module instance is ignored.
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = static_cast<HINSTANCE>(moduleInstance);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour is passed as its index plus one, so that index 0 can be told from a null
  // brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = "OPENGLWND";
  RegisterClassA(&windowClass);
}

int32_t DefaultRenderResolution() { return 0; }

bool HasOutputWindow(void *window) { return window != nullptr; }

Size WindowClientSize(void *window) {
  RECT rect = {};
  if (window == nullptr || !GetClientRect(Handle(window), &rect)) return {0, 0};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// A null window or a failed query leaves the zeroed rectangle as the answer.
Rect WindowRect(void *window) {
  RECT rect = {};
  if (window != nullptr) GetWindowRect(Handle(window), &rect);
  return FromRect(rect);
}

// The position the window has when neither minimised nor maximised, whatever its present state.
// Windows requires the length to be set before the call.
Rect WindowNormalRect(void *window) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (window == nullptr || !GetWindowPlacement(Handle(window), &placement)) return {0, 0, 0, 0};
  return FromRect(placement.rcNormalPosition);
}

// The rectangle holds edges while SetWindowPos takes a size: {100, 50, 740, 530} places a 640 by
// 480 window at 100, 50.
void PlaceWindow(void *window, ZOrder order, Rect rect, uint32_t flags) {
  if (window == nullptr) return;
  HWND insertAfter = nullptr;
  UINT swp = 0;
  switch (order) {
    // SWP_NOZORDER makes the null insertAfter ignored; without it null would mean the top of the
    // order. The other two orders do not set SWP_NOACTIVATE, so they may activate the window.
    case ZOrder::Keep: swp |= SWP_NOZORDER | SWP_NOACTIVATE; break;
    case ZOrder::Topmost: insertAfter = HWND_TOPMOST; break;
    case ZOrder::NotTopmost: insertAfter = HWND_NOTOPMOST; break;
  }
  if (flags & kPlaceNoSize) swp |= SWP_NOSIZE;
  if (flags & kPlaceNoMove) swp |= SWP_NOMOVE;
  if (flags & kPlaceNoRedraw) swp |= SWP_NOREDRAW;
  if (flags & kPlaceShow) swp |= SWP_SHOWWINDOW;
  if (flags & kPlaceFrameChanged) swp |= SWP_FRAMECHANGED;
  SetWindowPos(Handle(window), insertAfter, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, swp);
}

void SetWindowVisibility(void *window, ShowMode mode) {
  if (window == nullptr) return;
  switch (mode) {
    case ShowMode::Hide: ::ShowWindow(Handle(window), SW_HIDE); break;
    case ShowMode::Normal: ::ShowWindow(Handle(window), SW_SHOWNORMAL); break;
    case ShowMode::Show: ::ShowWindow(Handle(window), SW_SHOW); break;
  }
}

// SetActiveWindow works only on a window that belongs to the calling thread's message queue.
void ActivateWindow(void *window) {
  if (window != nullptr) SetActiveWindow(Handle(window));
}

void *WindowMenu(void *window) { return window != nullptr ? GetMenu(Handle(window)) : nullptr; }

void SetWindowMenu(void *window, void *menu) {
  if (window != nullptr) SetMenu(Handle(window), static_cast<HMENU>(menu));
}

uint32_t WindowStyle(void *window) {
  return window != nullptr ? static_cast<uint32_t>(GetWindowLongA(Handle(window), GWL_STYLE)) : 0;
}

// Windows caches the frame, so a style that alters it shows fully only after a SetWindowPos with
// SWP_FRAMECHANGED, as PlaceWindow issues for kPlaceFrameChanged.
void SetWindowStyle(void *window, uint32_t style) {
  if (window != nullptr) SetWindowLongA(Handle(window), GWL_STYLE, static_cast<LONG>(style));
}

void SetFullScreenStyle(void *window) {
  if (window == nullptr) return;
  HWND hwnd = Handle(window);
  SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_TOPMOST | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT);
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  SetWindowLongA(hwnd, GWL_STYLE,
                 style & ~(WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  // Position, size, order and activation stay as they are: the call is made for SWP_FRAMECHANGED
  // alone, which applies the styles set above.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Windows keeps a display count, not a flag: each call moves it by one and the cursor shows while
// it is 0 or more. Two hides therefore need two shows, so calls must be balanced.
void SetCursorVisible(bool visible) { ::ShowCursor(visible ? TRUE : FALSE); }

void WaitMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

Size ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

bool CurrentDisplayMode(DisplayMode &mode) {
  DEVMODEA devMode = {};
  devMode.dmSize = sizeof devMode;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &devMode)) return false;
  mode = FromDevMode(devMode);
  return true;
}

// Negative indices are refused: they would name the current or the
// registry settings instead of a list entry.
bool EnumDisplayMode(int32_t index, DisplayMode &mode) {
  if (index < 0) return false;
  DEVMODEA devMode = {};
  devMode.dmSize = sizeof devMode;
  if (!EnumDisplaySettingsA(nullptr, static_cast<DWORD>(index), &devMode)) return false;
  mode = FromDevMode(devMode);
  return true;
}

// The frequency is cleared in a copy, so ToDevMode leaves it out and the caller's refresh rate is
// not requested. CDS_FULLSCREEN marks the change as temporary: it is not stored in the registry.
bool ChangeDisplayModeFullScreen(const DisplayMode &mode) {
  DisplayMode request = mode;
  request.frequency = 0;
  DEVMODEA devMode = ToDevMode(request);
  return ChangeDisplaySettingsA(&devMode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// CDS_TEST only asks whether the stored mode would be accepted; the screen does not change.
bool TestRegistryDisplayMode() {
  DEVMODEA devMode = {};
  devMode.dmSize = sizeof devMode;
  return EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &devMode) &&
         ChangeDisplaySettingsA(&devMode, CDS_TEST) == DISP_CHANGE_SUCCESSFUL;
}

// A null mode means the one stored in the registry, and CDS_RESET applies it even when it equals
// the current mode.
void RestoreRegistryDisplayMode() { ChangeDisplaySettingsA(nullptr, CDS_RESET); }

// Unlike ChangeDisplayModeFullScreen, this passes on a nonzero frequency.
void ResetDisplayMode(const DisplayMode &mode) {
  DEVMODEA devMode = ToDevMode(mode);
  ChangeDisplaySettingsA(&devMode, CDS_RESET);
}

bool SetGammaRamp(const GammaRamp &ramp) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  // SetDeviceGammaRamp takes a pointer to non-const data, so it is given a copy of the caller's
  // ramp.
  GammaRamp copy;
  memcpy(copy, ramp, sizeof copy);
  const BOOL accepted = SetDeviceGammaRamp(screen, copy);
  ReleaseDC(nullptr, screen);
  return accepted != FALSE;
}

MessageAnswer ShowMessage(void *owner, const char *text, const char *caption,
                          MessageButtons buttons, MessageIcon icon) {
  UINT type = buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case MessageIcon::None: break;
    case MessageIcon::Information: type |= MB_ICONINFORMATION; break;
    case MessageIcon::Warning: type |= MB_ICONWARNING; break;
    case MessageIcon::Error: type |= MB_ICONERROR; break;
    case MessageIcon::Question: type |= MB_ICONQUESTION; break;
  }
  // Every result other than Yes or No becomes Ok, including the 0 that MessageBoxA returns when it
  // cannot show the box.
  switch (MessageBoxA(Handle(owner), text, caption, type)) {
    case IDYES: return MessageAnswer::Yes;
    case IDNO: return MessageAnswer::No;
    default: return MessageAnswer::Ok;
  }
}

namespace {

// The prompt box on screen, for EndPromptsForUser on another thread, and
// what ends it.
std::atomic<HWND> promptBox = nullptr;
// Points to the flag of PromptUser's caller and does not own it. It is set only while PromptUser
// runs and null otherwise.
std::atomic<const std::atomic<bool> *> promptEnded = nullptr;

// Posts the message a click on OK would cause. Posting queues it for the box's own thread, so the
// caller does not wait for it to be handled.
void PressOk(HWND box) { PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

// Sees the prompt's message box become active on the prompting thread: the
// first dialog window activated while the prompt is up.
LRESULT CALLBACK WatchPrompt(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && promptBox == nullptr) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // The system's class name for dialog boxes, which message boxes share. Other windows activated
    // on this thread leave promptBox null, and the watch goes on.
    if (std::strcmp(className, "#32770") == 0) {
      // The box is published before the flag is read, while the ending thread sets the flag before
      // it reads the box. Whichever comes second sees the other's write, so the request is not
      // lost between them; swapping the order here would open a gap.
      promptBox = window;
      // Ended while the box was being made: EndPromptsForUser found no box.
      const std::atomic<bool> *ended = promptEnded;
      if (ended != nullptr && *ended) PressOk(window);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// Blocks until the box is answered or ended. The hook is installed first, and for this thread
// alone, because the message box is created and activated inside ShowMessage on the same thread.
void PromptUser(const char *text, const char *caption, const std::atomic<bool> &ended) {
  promptBox = nullptr;
  promptEnded = &ended;
  const HHOOK hook = SetWindowsHookExA(WH_CBT, WatchPrompt, nullptr, GetCurrentThreadId());
  // A prompt that was ended before this point shows no box. If the hook could not be installed the
  // box still appears, but promptBox stays null and EndPromptsForUser cannot close it.
  if (!ended) ShowMessage(nullptr, text, caption, MessageButtons::Ok, MessageIcon::None);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  promptEnded = nullptr;
  promptBox = nullptr;
}

// The caller must set the flag it gave to PromptUser before calling this; with the flag still
// false nothing is pressed. When the box is not up yet, WatchPrompt presses OK as it appears.
void EndPromptsForUser() {
  const std::atomic<bool> *ended = promptEnded;
  const HWND box = promptBox;
  if (ended != nullptr && *ended && box != nullptr) PressOk(box);
}

// The prompt's box waits for its answer, on no clock.
void UsePromptClock(const PromptClock *) {}

// A host of this interface has no way to say it is stopping: it closes the
// cartridge.
bool HostStopping() { return false; }

// A host without a console drops the standard-error line; a debugger (or
// Wine's debug channel) still shows it.
void LogNotice(const char *text) {
  std::fprintf(stderr, "%s\n", text);
  OutputDebugStringA(text);
  OutputDebugStringA("\n");
}

std::string LibraryFolder() {
  HMODULE module = nullptr;
  // The address of a function in this module finds the module this code was linked into, which may
  // be a library and not the executable. The reference count is left unchanged, so there is no
  // handle to free. On failure the module stays null and the executable's folder results.
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&RegisterOutputWindowClass), &module);
  return FolderOfModule(module);
}

std::string ExecutableFolder() { return FolderOfModule(nullptr); }

bool IsFolder(const char *path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(const char *path) {
  if (path == nullptr) return false;
  // The result is ignored because an existing folder also makes the call fail; IsFolder decides
  // instead. A plain file of that name gives false, and so does a missing parent, since only the
  // last level is created.
  CreateDirectoryA(path, nullptr);
  return IsFolder(path);
}

namespace {

// FILETIME counts 100 ns ticks since 1601; FileStamp counts nanoseconds since 1970.
int64_t Nanoseconds(FILETIME time) {
  constexpr int64_t kTicksFrom1601To1970 = 116444736000000000;
  // The high half is widened before the shift, which would not fit in 32 bits; the low half is
  // unsigned and fills the rest without a sign. One second after the start of 1970 is
  // 116444736010000000 ticks, which leaves 10000000 and gives 1000000000 nanoseconds.
  const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return (ticks - kTicksFrom1601To1970) * 100;
}

}  // namespace

// A file whose attributes cannot be read gives false and zeros. The size is joined from two
// halves, so a high half of 1 and a low half of 0 make 4294967296 bytes.
FileStamp StampFile(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {false, 0, 0, 0};
  const int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return {true, Nanoseconds(data.ftLastWriteTime), size, data.dwFileAttributes};
}

// Uses the same scale and starting point as the write time in StampFile, so the two can be
// compared directly.
int64_t FileClockNow() {
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  return Nanoseconds(now);
}

}  // namespace kova::platform
