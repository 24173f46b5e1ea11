// kova-win-host: a Windows emulator host in miniature. It opens a main window
// with a menu and a status bar, loads kova_ogl.dll with LoadLibrary, plays the
// plugin's lifecycle with real memories and registers, and checks what the
// plugin did to the window, the settings file, the interrupts and the screen.
//
// Usage: kova-win-host PLUGIN.dll REFERENCE.ppm
// The DLL should sit in a folder of its own: its settings file is written
// there before loading, so that no question needs an answer.
#include <GL/gl.h>
#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame_task.h"
#include "kova/plugin.h"
#include "plugin_library.h"
#include "test_host.h"
#include "win_support.h"

using namespace kova;

namespace {

// --- Results ----------------------------------------------------------------

int passed = 0;
int failed = 0;

bool Check(bool condition, const std::string &what, const std::string &detail = "") {
  (condition ? passed : failed) += 1;
  std::printf("%s %s%s%s\n", condition ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
              detail.c_str());
  std::fflush(stdout);
  return condition;
}

void Note(const std::string &text) {
  std::printf("note %s\n", text.c_str());
  std::fflush(stdout);
}

std::string Text(const RECT &r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld) %ldx%ld", r.left, r.top, r.right, r.bottom,
                r.right - r.left, r.bottom - r.top);
  return text;
}

bool Same(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool HasOuterSize(const RECT &r, SIZE size) {
  return r.right - r.left == size.cx && r.bottom - r.top == size.cy;
}

// --- Watchdog -----------------------------------------------------------------

// A message box would wait for a user who is not there. The watchdog closes
// every box of this process (answering No where it asks) and counts it as a
// failure; past the deadline it ends the run.
std::atomic<int> strayBoxes{0};
std::atomic<bool> finished{false};
// While set, the unknown-microcode prompt is expected and left alone.
std::atomic<bool> expectingPrompt{false};
constexpr char kPromptText[] = "Config your UCode";

// A visible message box of this process, and its text.
bool IsMessageBox(HWND window, std::string &text) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  if (process != GetCurrentProcessId() || std::strcmp(className, "#32770") != 0 ||
      !IsWindowVisible(window)) {
    return false;
  }
  char content[256] = {};
  GetDlgItemTextA(window, 0xFFFF, content, sizeof content);  // the static text of a message box
  text = content;
  return true;
}

BOOL CALLBACK CloseStrayBox(HWND window, LPARAM) {
  std::string text;
  if (!IsMessageBox(window, text)) return TRUE;
  if (expectingPrompt && text.rfind(kPromptText, 0) == 0) return TRUE;
  char caption[128] = {};
  GetWindowTextA(window, caption, sizeof caption);
  std::printf("FAIL message box \"%s\": %s\n", caption, text.c_str());
  std::fflush(stdout);
  strayBoxes += 1;
  const int answer = GetDlgItem(window, IDNO) != nullptr ? IDNO : IDOK;
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  return TRUE;
}

// The whole run, Wine's start included, takes a few seconds; the deadline
// leaves room for a machine busy with other work.
constexpr DWORD kDeadlineMs = 120000;

DWORD WINAPI Watchdog(void *) {
  const ULONGLONG start = GetTickCount64();
  while (!finished) {
    EnumWindows(CloseStrayBox, 0);
    if (GetTickCount64() - start > kDeadlineMs) {
      std::printf("FAIL watchdog: the run took longer than %lu ms\n", kDeadlineMs);
      std::printf("%d passed, %d failed\n", passed, failed + 1);
      test::EndProcess(3);
    }
    Sleep(100);
  }
  return 0;
}

// --- The host's main window ---------------------------------------------------

HWND mainWindow = nullptr;
HWND statusBar = nullptr;
HMENU mainMenu = nullptr;

// The status bar keeps its height along the bottom of the client area. The
// host places it itself, without copying its old pixels: under Wine 8, the
// copy of a child window's bits that the status bar's own placement asks for
// can hit the moment the plugin's context replaces the X drawable of the
// window; the X copy then fails and Wine waits for its completion event for
// ever, inside the resize the plugin is waiting on.
void PlaceStatusBar(int clientWidth, int clientHeight) {
  RECT bar = {};
  GetWindowRect(statusBar, &bar);
  const int height = bar.bottom - bar.top;
  SetWindowPos(statusBar, nullptr, 0, clientHeight - height, clientWidth, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && statusBar != nullptr) PlaceStatusBar(LOWORD(lParam), HIWORD(lParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

bool CreateMainWindow() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Magenta, so that a client area the plugin never drew into stands out.
  windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
  windowClass.lpszClassName = "KovaTestHost";
  if (!RegisterClassA(&windowClass)) return false;

  mainMenu = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 1, "&Open ROM...");
  AppendMenuA(file, MF_STRING, 2, "E&xit");
  AppendMenuA(mainMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(mainMenu, MF_STRING, 3, "&Options");
  mainWindow = CreateWindowExA(0, "KovaTestHost", "KOVA test host", WS_OVERLAPPEDWINDOW, 40, 30,
                               500, 400, nullptr, mainMenu, GetModuleHandleA(nullptr), nullptr);
  if (mainWindow == nullptr) return false;
  statusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "Ready", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                              mainWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Once, before any OpenGL context: the status bar takes its height from its
  // font as it places itself.
  if (statusBar != nullptr) SendMessageA(statusBar, WM_SIZE, 0, 0);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  UpdateWindow(mainWindow);
  test::PumpMessages();
  return statusBar != nullptr;
}

RECT WindowRectOf(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

SIZE ClientSizeOf(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// A popup without caption, frame or system menu.
bool IsFullScreenStyle(HWND window) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  return (style & WS_POPUP) && !(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
}

// --- The plugin ---------------------------------------------------------------

using Plugin = replay::PluginLibrary;

bool LoadPlugin(const std::string &path, Plugin &plugin) {
  std::string error;
  return Check(replay::LoadPlugin(path, plugin, error),
               "LoadLibrary, every export found by its plain name", error.empty() ? path : error);
}

test::Frame ReadFrame(const Plugin &plugin) {
  test::Frame frame;
  plugin.ReadScreen2(nullptr, &frame.width, &frame.height, 0);
  if (frame.width <= 0 || frame.height <= 0) return {};
  frame.rgb.assign(static_cast<size_t>(frame.width) * frame.height * 3, 0x55);
  plugin.ReadScreen2(frame.rgb.data(), &frame.width, &frame.height, 0);
  return frame;
}

size_t PixelsOfColor(const test::Frame &frame, uint8_t r, uint8_t g, uint8_t b) {
  size_t count = 0;
  for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3) {
    count += frame.rgb[i] == r && frame.rgb[i + 1] == g && frame.rgb[i + 2] == b;
  }
  return count;
}

// The frame shows the task's orange picture with its blue rectangle, and not
// one pixel of the host's magenta background.
void CheckFramePicture(const test::Frame &frame, const std::string &what) {
  const test::FrameColors counts = test::CountFrameColors(frame, 8);
  Check(test::ShowsFramePicture(counts), what + ": the orange picture with its blue rectangle",
        test::Describe(counts));
  Check(!frame.rgb.empty() && PixelsOfColor(frame, 255, 0, 255) == 0,
        what + ": none of the host's magenta");
}

// The rectangle that holds every pixel in which frames of one size differ by
// more than the tolerance in a channel, for the failure's detail.
std::string DifferingArea(const test::Frame &a, const test::Frame &b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return {};
  RECT area = {a.width, a.height, -1, -1};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      bool differs = false;
      for (size_t c = 0; c < 3; ++c) differs |= std::abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance;
      if (!differs) continue;
      area = {std::min<LONG>(area.left, x), std::min<LONG>(area.top, y),
              std::max<LONG>(area.right, x + 1), std::max<LONG>(area.bottom, y + 1)};
    }
  }
  return area.right < 0 ? std::string() : ", within " + Text(area);
}

std::string FolderOf(const std::string &path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string(".\\") : path.substr(0, separator + 1);
}

bool FileExists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The index of the system's display mode of this size at 32 bits per pixel,
// or -1.
int FindDisplayMode(int width, int height) {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
    if (static_cast<int>(mode.dmPelsWidth) == width &&
        static_cast<int>(mode.dmPelsHeight) == height && mode.dmBitsPerPel == 32) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Whether the system would switch to this display mode for full screen.
bool CanChangeDisplayMode(int index) {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  if (index < 0 || !EnumDisplaySettingsA(nullptr, static_cast<DWORD>(index), &mode)) return false;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  return ChangeDisplaySettingsA(&mode, CDS_TEST | CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// --- The checks -----------------------------------------------------------------

void CheckWindowClass(HMODULE module) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  const bool registered = GetClassInfoExA(module, "OPENGLWND", &windowClass) != 0;
  if (!Check(registered, "loading registered the window class OPENGLWND")) return;
  Check(windowClass.style == 0 && windowClass.hIcon == nullptr &&
            windowClass.hCursor == LoadCursor(nullptr, IDC_ARROW) &&
            windowClass.hbrBackground == reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
        "OPENGLWND: no style, no icon, arrow cursor, window background");
}

void CheckPixelFormat() {
  HDC dc = GetDC(mainWindow);
  const int index = GetPixelFormat(dc);
  PIXELFORMATDESCRIPTOR format = {};
  if (index > 0) DescribePixelFormat(dc, index, sizeof format, &format);
  ReleaseDC(mainWindow, dc);
  char detail[128];
  std::snprintf(detail, sizeof detail, "format %d: colour %d (alpha %d), depth %d, flags 0x%lx",
                index, format.cColorBits, format.cAlphaBits, format.cDepthBits, format.dwFlags);
  const DWORD required = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  Check(index > 0 && (format.dwFlags & required) == required &&
            format.iPixelType == PFD_TYPE_RGBA && format.cRedBits == 8 && format.cGreenBits == 8 &&
            format.cBlueBits == 8 && format.cDepthBits >= 24,
        "window has a double-buffered RGBA 8888 format with depth", detail);
}

void CheckContext() {
  const bool current = wglGetCurrentContext() != nullptr;
  if (!Check(current, "RomOpen left its WGL context current on the emulation thread")) return;
  const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  Note(std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?"));
  // The plugin draws into framebuffer objects it created through the entry
  // points it looked up: after RomOpen the first render target is bound.
  GLint framebuffer = 0;
  glGetIntegerv(0x8CA6 /* GL_FRAMEBUFFER_BINDING */, &framebuffer);
  Check(framebuffer != 0, "a render target (framebuffer object) is bound",
        "framebuffer " + std::to_string(framebuffer));
}

BOOL CALLBACK FindPrompt(HWND window, LPARAM found) {
  std::string text;
  if (!IsMessageBox(window, text) || text.rfind(kPromptText, 0) != 0) return TRUE;
  *reinterpret_cast<HWND *>(found) = window;
  return FALSE;
}

HWND PromptOnScreen() {
  HWND found = nullptr;
  EnumWindows(FindPrompt, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The host's other thread: closes the cartridge once the prompt is up.
struct Closer {
  const Plugin *plugin = nullptr;
  std::atomic<bool> sawPrompt{false};
  std::atomic<bool> closing{false};
  std::atomic<bool> taskReturned{false};
  std::atomic<bool> rescued{false};
};

DWORD WINAPI CloseWhenPrompted(void *argument) {
  Closer &closer = *static_cast<Closer *>(argument);
  const ULONGLONG start = GetTickCount64();
  while (PromptOnScreen() == nullptr && GetTickCount64() - start < 10000) Sleep(20);
  closer.sawPrompt = PromptOnScreen() != nullptr;
  closer.closing = true;
  closer.plugin->RomClosed();
  // Should the wait not end, the box is answered, so that the run fails
  // instead of waiting for the watchdog.
  const ULONGLONG closed = GetTickCount64();
  while (!closer.taskReturned && GetTickCount64() - closed < 10000) Sleep(20);
  if (!closer.taskReturned) {
    closer.rescued = true;
    if (HWND box = PromptOnScreen()) {
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  }
  return 0;
}

// A cartridge whose microcode nobody has named: its task waits, the prompt's
// message box up, until the host closes the cartridge from another thread;
// the box goes and the task returns, having drawn nothing.
void CheckWaitEndsWhenTheCartridgeCloses(const Plugin &plugin, test::TestHost &host,
                                         const std::string &settingsPath) {
  WritePrivateProfileStringA(test::kTaskSection, "UCode", nullptr, settingsPath.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, settingsPath.c_str());  // flush
  // Halves of 2: a checksum that neither the tables nor the file know.
  for (uint32_t i = 0; i < 3072; i += 2) scene::PokeHalf(host.rdram, test::kTaskMicrocode + i, 2);
  plugin.RomOpen();
  test::PumpUntil([] { return GetMenu(mainWindow) == mainMenu; });
  host.VI_ORIGIN_REG = 0;
  expectingPrompt = true;
  Closer closer;
  closer.plugin = &plugin;
  HANDLE thread = CreateThread(nullptr, 0, CloseWhenPrompted, &closer, 0, nullptr);
  test::InterruptLog().clear();
  plugin.ProcessDList();
  const bool closedFirst = closer.closing;
  closer.taskReturned = true;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  expectingPrompt = false;
  Check(closer.sawPrompt, "unknown microcode: the task waits with its message box up");
  Check(closedFirst && !closer.rescued, "RomClosed from the host's other thread ends the wait");
  Check(PromptOnScreen() == nullptr, "the wait's message box is gone with it");
  Check(test::InterruptLog().size() == 2, "the task that gave up still raises both interrupts");
  Check(GetPrivateProfileIntA(test::kTaskSection, "UCode", 99, settingsPath.c_str()) ==
            static_cast<UINT>(-1),
        "the new cartridge's section was written before the wait");
}

// The emulation thread: the plugin's lifecycle and the checks, while the main
// thread keeps the host's windows responsive, as an emulator's threads do.
DWORD WINAPI Emulate(void *arguments) {
  char **argv = static_cast<char **>(arguments);
  char fullPath[MAX_PATH];
  GetFullPathNameA(argv[1], sizeof fullPath, fullPath, nullptr);
  const std::string dllPath = fullPath;
  const std::string settingsPath = FolderOf(dllPath) + "kova_ogl.ini";
  char exePath[MAX_PATH];
  GetModuleFileNameA(nullptr, exePath, sizeof exePath);
  const std::string exeSettingsPath = FolderOf(exePath) + "kova_ogl.ini";
  const bool exeSettingsBefore = FileExists(exeSettingsPath);

  test::Frame reference;
  const bool haveReference = test::ReadFrame(argv[2], reference);
  Check(haveReference, "native reference frame read", argv[2]);

  // Settings written with the system's own profile functions: window mode 3
  // (640 x 480), the full-screen mode the size of the reference, and the
  // cartridge's family, so that identification asks nothing.
  int fullScreenMode = haveReference ? FindDisplayMode(reference.width, reference.height) : -1;
  const bool displayModeChanges = CanChangeDisplayMode(fullScreenMode < 0 ? 0 : fullScreenMode);
  if (fullScreenMode < 0) {
    Note("no 32-bit display mode of the reference frame's size: full screen uses mode 0");
    fullScreenMode = 0;
  }
  DeleteFileA(settingsPath.c_str());
  WritePrivateProfileStringA("Configuration", "WindowModeNo", "3", settingsPath.c_str());
  WritePrivateProfileStringA("Configuration", "FullScreenNo",
                             std::to_string(fullScreenMode).c_str(), settingsPath.c_str());
  WritePrivateProfileStringA(test::kTaskSection, "UCode", "0", settingsPath.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, settingsPath.c_str());  // flush

  Plugin plugin;
  if (!LoadPlugin(dllPath, plugin)) return 1;
  CheckWindowClass(static_cast<HMODULE>(plugin.handle));

  PluginInfo info = {};
  plugin.GetDllInfo(&info);
  Check(info.Version == 0x0103 && info.Type == 2 && info.NormalMemory == 0 &&
            info.MemoryBswaped == 1 && std::strcmp(info.Name, "KOVA OpenGL v0.9.5 02/13/2016") == 0,
        "GetDllInfo describes a graphics plugin of interface 1.3", info.Name);

  test::TestHost host;
  test::PrepareFrameTask(host);
  host.MI_INTR_REG = 0x100;
  GfxHostInfo gfx = host.Info();
  gfx.hWnd = mainWindow;
  gfx.hStatusBar = statusBar;
  Check(plugin.InitiateGFX(gfx) == 1, "InitiateGFX returns TRUE");

  // Borders as the system draws them around this window, menu bar included.
  const RECT before = WindowRectOf(mainWindow);
  const SIZE clientBefore = ClientSizeOf(mainWindow);
  const int borderWidth = (before.right - before.left) - clientBefore.cx;
  const int borderHeight = (before.bottom - before.top) - clientBefore.cy;
  const int statusHeight = ClientSizeOf(statusBar).cy;
  Note("borders " + std::to_string(borderWidth) + " x " + std::to_string(borderHeight) +
       ", status bar " + std::to_string(statusHeight) + ", window " + Text(before));

  // Window mode 3 with these borders and the status bar.
  const SIZE windowMode = {640 + borderWidth, 480 + borderHeight + statusHeight};
  plugin.RomOpen();
  test::PumpUntil([&] {
    return HasOuterSize(WindowRectOf(mainWindow), windowMode) && GetMenu(mainWindow) == mainMenu;
  });
  const RECT opened = WindowRectOf(mainWindow);
  const SIZE client = ClientSizeOf(mainWindow);
  Check(HasOuterSize(opened, windowMode),
        "RomOpen: outer size = mode 640 x 480 + borders + status bar", Text(opened));
  Check(opened.left == before.left && opened.top == before.top,
        "RomOpen: the window keeps its top-left corner");
  Check(client.cx == 640 && client.cy == 480 + statusHeight,
        "RomOpen: client area = mode + status bar",
        std::to_string(client.cx) + " x " + std::to_string(client.cy));
  Check(GetMenu(mainWindow) == mainMenu, "RomOpen: the menu is attached again");
  CheckPixelFormat();
  CheckContext();

  // Task 1 selects the colour image; the interrupts come in order, OR-ed
  // into what the register held.
  test::InterruptLog().clear();
  plugin.ProcessDList();
  const auto &log = test::InterruptLog();
  Check(log.size() == 2 && log[0] == 0x120 && log[1] == 0x121,
        "ProcessDList raises DP (0x20) then SP (0x01), each followed by CheckInterrupts");

  // Task 2: the video origin now points at the image, which is presented into
  // the window on this thread before ProcessDList returns.
  host.VI_ORIGIN_REG = test::kTaskFrame;
  plugin.ProcessDList();
  const test::Frame windowed = ReadFrame(plugin);
  Check(windowed.width == 640 && windowed.height == 480,
        "windowed frame: the window mode's 640 x 480, the client area above the status bar",
        std::to_string(windowed.width) + " x " + std::to_string(windowed.height));
  CheckFramePicture(windowed, "windowed frame");

  // The settings file beside the DLL: the plugin learnt the microcode's
  // checksum for the cartridge's family, readable by the profile functions.
  const UINT learnt =
      GetPrivateProfileIntA("uCodeCRC", test::kTaskChecksumKey, 99, settingsPath.c_str());
  Check(learnt == 0, "settings file beside the DLL: learnt checksum in profile format",
        std::string(test::kTaskChecksumKey) + "=" + std::to_string(learnt));
  Check(GetPrivateProfileIntA(test::kTaskSection, "UCode", 99, settingsPath.c_str()) == 0,
        "settings file: the cartridge's UCode kept");
  // It was replaced whole through a temporary file, which is gone.
  WIN32_FIND_DATAA found = {};
  const HANDLE search = FindFirstFileA((settingsPath + ".*.tmp").c_str(), &found);
  Check(search == INVALID_HANDLE_VALUE, "settings file: no temporary file left beside it",
        search == INVALID_HANDLE_VALUE ? std::string() : found.cFileName);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  if (!exeSettingsBefore) {
    Check(!FileExists(exeSettingsPath), "no settings file beside the host executable");
  }

  // Full screen. Whether the system can change the display mode here is
  // asked first: where it cannot, the plugin must stay windowed.
  host.VI_ORIGIN_REG = 0;
  plugin.ProcessDList();
  const LONG styleBefore = GetWindowLongA(mainWindow, GWL_STYLE);
  const RECT windowedRect = WindowRectOf(mainWindow);
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  EnumDisplaySettingsA(nullptr, static_cast<DWORD>(fullScreenMode), &mode);
  const RECT fullRect = {0, 0, static_cast<LONG>(mode.dmPelsWidth),
                         static_cast<LONG>(mode.dmPelsHeight)};
  plugin.ChangeWindow();
  // Where the system refuses the display change, nothing is to come.
  if (displayModeChanges) {
    test::PumpUntil([&] {
      return plugin.GetFullScreenStatus() != 0 && Same(WindowRectOf(mainWindow), fullRect) &&
             GetMenu(mainWindow) == nullptr && !IsWindowVisible(statusBar) &&
             IsFullScreenStyle(mainWindow);
    });
  }
  const bool fullScreen = plugin.GetFullScreenStatus() != 0;
  if (!displayModeChanges) {
    Note("the system refuses the full-screen display mode: windowed behaviour checked instead");
    Check(!fullScreen && Same(WindowRectOf(mainWindow), windowedRect) &&
              GetMenu(mainWindow) == mainMenu,
          "ChangeWindow: a refused display change leaves the window as it was");
  } else if (Check(fullScreen, "ChangeWindow enters full screen")) {
    const RECT full = WindowRectOf(mainWindow);
    Check(Same(full, fullRect), "full screen: window at (0, 0) with the mode's size", Text(full));
    Check(GetMenu(mainWindow) == nullptr, "full screen: menu removed");
    Check(!IsWindowVisible(statusBar), "full screen: status bar hidden");
    Check(IsFullScreenStyle(mainWindow),
          "full screen: popup without caption, frame or system menu");
    Check(GetWindowLongA(mainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST, "full screen: topmost");

    host.VI_ORIGIN_REG = test::kTaskFrame;
    plugin.ProcessDList();
    const test::Frame frame = ReadFrame(plugin);
    CheckFramePicture(frame, "full-screen frame");
    if (haveReference) {
      const size_t differing = test::DifferingPixels(frame, reference, 8);
      // Beside the reference, for a look at what differs.
      if (differing != 0) test::WriteFrame(std::string(argv[2]) + ".windows.ppm", frame);
      Check(differing == 0, "full-screen frame matches the native build's frame",
            std::to_string(frame.width) + " x " + std::to_string(frame.height) + ", " +
                std::to_string(differing) + " pixels differ" + DifferingArea(frame, reference, 8));
    }

    // A cartridge closed in full screen keeps window and context; the next
    // one only takes the menu off again (the host put it back).
    plugin.RomClosed();
    Check(wglGetCurrentContext() != nullptr, "RomClosed in full screen keeps the context");
    SetMenu(mainWindow, mainMenu);
    plugin.RomOpen();
    Check(GetMenu(mainWindow) == nullptr, "RomOpen after a full-screen close removes the menu");

    plugin.ChangeWindow();
    test::PumpUntil([&] {
      return plugin.GetFullScreenStatus() == 0 && Same(WindowRectOf(mainWindow), windowedRect) &&
             GetMenu(mainWindow) == mainMenu && IsWindowVisible(statusBar) &&
             GetWindowLongA(mainWindow, GWL_STYLE) == styleBefore &&
             !(GetWindowLongA(mainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
    });
    Check(plugin.GetFullScreenStatus() == 0, "ChangeWindow again leaves full screen");
    Check(Same(WindowRectOf(mainWindow), windowedRect),
          "leaving full screen restores size and position", Text(WindowRectOf(mainWindow)));
    Check(GetMenu(mainWindow) == mainMenu, "leaving full screen restores the menu");
    Check(IsWindowVisible(statusBar) != 0, "leaving full screen shows the status bar");
    Check(GetWindowLongA(mainWindow, GWL_STYLE) == styleBefore,
          "leaving full screen restores the window style");
    Check(!(GetWindowLongA(mainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST),
          "leaving full screen: no longer topmost");
  }

  // A windowed close releases the context; the next cartridge makes a new one.
  plugin.RomClosed();
  Check(wglGetCurrentContext() == nullptr, "windowed RomClosed releases the context");
  plugin.RomOpen();
  test::PumpUntil([&] { return HasOuterSize(WindowRectOf(mainWindow), windowMode); });
  Check(wglGetCurrentContext() != nullptr, "the next RomOpen creates a context again");
  // The new context has presented nothing yet; the game of the second
  // cartridge starts with the video origin at 0, as after a reset.
  Check(ReadFrame(plugin).width == 0, "second cartridge: nothing to read before a frame");
  host.VI_ORIGIN_REG = 0;
  test::InterruptLog().clear();
  plugin.ProcessDList();
  Check(test::InterruptLog().size() == 2, "tasks run in the second cartridge");
  host.VI_ORIGIN_REG = test::kTaskFrame;
  plugin.ProcessDList();
  const test::Frame second = ReadFrame(plugin);
  Check(second.width == ClientSizeOf(mainWindow).cx && second.height > 0,
        "second cartridge: ReadScreen2 gives the part of the frame the window shows",
        std::to_string(second.width) + " x " + std::to_string(second.height));
  CheckFramePicture(second, "second cartridge's frame");

  // The last cartridge closes in a window: the context goes.
  plugin.RomClosed();
  Check(wglGetCurrentContext() == nullptr, "the last windowed RomClosed releases the context");
  CheckWaitEndsWhenTheCartridgeCloses(plugin, host, settingsPath);
  plugin.CloseDLL();
  replay::UnloadPlugin(plugin);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PLUGIN.dll REFERENCE.ppm\n", argv[0]);
    return 2;
  }
  HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
  if (Check(CreateMainWindow(), "host window with menu and status bar created")) {
    HANDLE emulation = CreateThread(nullptr, 0, Emulate, argv, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &emulation, FALSE, INFINITE, QS_ALLINPUT) !=
           WAIT_OBJECT_0) {
      test::PumpMessages();
    }
    CloseHandle(emulation);
  }
  finished = true;
  WaitForSingleObject(watchdog, INFINITE);
  CloseHandle(watchdog);
  Check(strayBoxes == 0, "no message box was shown");
  std::printf("%d passed, %d failed\n", passed, failed);
  DestroyWindow(mainWindow);
  test::EndProcess(failed == 0 ? 0 : 1);
}
