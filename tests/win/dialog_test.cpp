// The configuration dialog under a real window system: loads the plugin as
// a host does, opens the dialog through DllConfig and works it by messages,
// as a user's clicks would. Writes a bitmap of each page beside itself for
// people to look at.
//
//   kova-dialog-test.exe path\to\kova_ogl.dll
//
// The plugin is copied into a temporary folder first, so that its settings
// file is written there and not beside the build.
#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kova/plugin.h"
#include "platform/dialog_ids.h"
#include "win_support.h"

namespace {

// Works the plugin's dialog from outside by window messages and counts the checks; the totals give
// the summary line and the exit code. main loads a copy of the plugin and takes it through one
// fixed sequence: inspect the dialog, press OK, reopen and close it, save, and open it again with
// a cartridge running. The stages build on each other, as the plugin keeps its state: a box ticked
// in the first one turns up in the section saved later. The dialog lives on this thread beside the
// test, so Pump has to run for posted messages to be handled.
int passed = 0;
int failed = 0;

// A failed check is printed and counted but does not stop the run, so one run reports what else is
// wrong.
void Check(bool ok, const std::string &what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// Both values must have the same type T, which is why callers cast message results to int and wrap
// literals in std::string. The wrapping also makes the comparison one of text and not of pointers.
template <typename T>
void CheckEqual(const T &actual, const T &expected, const std::string &what) {
  std::ostringstream text;
  text << what << ": expected [" << expected << "], got [" << actual << "]";
  Check(actual == expected, text.str());
}

constexpr char kDialogTitle[] = "KOVA OpenGL Graphics Configuration";
// The title by which AnswerSaveQuestion finds the save question's message box.
constexpr char kPluginName[] = "KOVA OpenGL v0.9.5 02/13/2016";

using ConfigFunction = void (*)(void *);
using CartridgeFunction = void (*)();
using InitiateFunction = int32_t (*)(GfxHostInfo);

// The function pointers stay null until LoadPlugin has filled them. The folder ends in a
// backslash, so file names are appended to it directly.
struct Plugin {
  HMODULE module = nullptr;
  ConfigFunction DllConfig = nullptr;
  InitiateFunction InitiateGFX = nullptr;
  CartridgeFunction RomOpen = nullptr;
  CartridgeFunction RomClosed = nullptr;
  std::string folder;
};

using kova::test::PumpMessages;
using kova::test::PumpUntil;

// Travels through EnumWindows as its LPARAM: the title goes in, the matching windows come out.
struct WindowSearch {
  const char *title;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectByTitle(HWND window, LPARAM data) {
  auto *search = reinterpret_cast<WindowSearch *>(data);
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  if (std::strcmp(title, search->title) == 0) search->found.push_back(window);
  // TRUE keeps the enumeration going after a match, so that callers can count windows with the
  // same title.
  return TRUE;
}

std::vector<HWND> TopWindowsTitled(const char *title) {
  WindowSearch search = {title, {}};
  EnumWindows(CollectByTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// DllConfig creates the dialog on this thread; it is there, shown, when the
// window system says so.
HWND OpenDialog(const Plugin &plugin) {
  plugin.DllConfig(nullptr);
  std::vector<HWND> dialogs;
  PumpUntil([&] {
    dialogs = TopWindowsTitled(kDialogTitle);
    return !dialogs.empty() && IsWindowVisible(dialogs[0]);
  });
  return dialogs.size() == 1 ? dialogs[0] : nullptr;
}

// A window closed by what the test did last is gone once the window system
// has handled it.
bool Closed(HWND window) {
  return PumpUntil([&] { return !IsWindow(window); });
}

struct ChildSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindById(HWND window, LPARAM data) {
  auto *search = reinterpret_cast<ChildSearch *>(data);
  // TRUE moves on to the next window; the FALSE below stops at the first match.
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

// A control anywhere in the dialog, pages included.
HWND Control(HWND dialog, int id) {
  ChildSearch search = {id, nullptr};
  // EnumChildWindows also visits the children of children, which reaches the controls on the tab
  // pages. GetDlgItem would look at the dialog's direct children alone. The result stays null if
  // no control has the id.
  EnumChildWindows(dialog, FindById, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string Text(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string ListEntry(HWND list, int index) {
  char text[256] = {};
  // CB_GETLBTEXT is given no buffer size, so the length is asked for first. It does not count the
  // terminator: 255 characters still fit, 256 are refused. An index outside the list gives CB_ERR,
  // which passes this test, but the second message then fails too and the text stays empty.
  if (SendMessageA(list, CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof text)) return {};
  SendMessageA(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

// CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected.
int Selection(HWND list) { return static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)); }
bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// What a user's choice in a drop-down list sends to the list's page.
void ChooseListEntry(HWND list, int index) {
  // Setting the selection by message does not notify the parent, so the CBN_SELCHANGE that a
  // user's choice would cause is sent separately. Without it the page would not hear of the
  // choice.
  SendMessageA(list, CB_SETCURSEL, index, 0);
  SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
}

// SendMessage returns after the click has been handled. If the handler opens a message box, that
// means after the box has been answered.
void Click(HWND dialog, int id) { SendMessageA(Control(dialog, id), BM_CLICK, 0, 0); }

void SelectTab(HWND dialog, int index) {
  HWND tabs = Control(dialog, KOVA_IDC_TABS);
  // As with the drop-down lists, TCM_SETCURSEL sends no notification. The dialog switches pages on
  // TCN_SELCHANGE, so that is built and sent by hand.
  SendMessageA(tabs, TCM_SETCURSEL, index, 0);
  NMHDR header = {tabs, KOVA_IDC_TABS, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, KOVA_IDC_TABS, reinterpret_cast<LPARAM>(&header));
}

std::string ReadFile(const std::string &path) {
  // Binary mode keeps each \r\n as it is in the file, which the comparison with the saved section
  // depends on. A missing file reads as an empty string.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
}

std::string FolderOf(const std::string &path) {
  const size_t separator = path.find_last_of("\\/");
  // Keeps the separator, so a file name can be appended: C:\build\test.exe gives C:\build\. A bare
  // name gives the current folder.
  return separator == std::string::npos ? std::string(".\\") : path.substr(0, separator + 1);
}

// The dialog as it paints itself, as a 24-bit bitmap file. Returns how many
// distinct colours it holds, so a dialog that painted nothing is noticed.
// The bits come from the window's own device context, which holds them once
// the redraw below has returned: a copy of the screen would depend on when
// the window system shows them.
size_t SaveWindowBitmap(HWND window, const std::string &path) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT rect = {};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 0;
  HDC screen = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom row first, as bitmap files store it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t imageSize = stride * static_cast<size_t>(height);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + imageSize);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(&file), sizeof file);
  out.write(reinterpret_cast<const char *>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char *>(bits), static_cast<std::streamsize>(imageSize));
  std::vector<uint32_t> colors;
  const auto *pixels = static_cast<const uint8_t *>(bits);
  for (size_t y = 0; y < static_cast<size_t>(height) && colors.size() < 8; ++y) {
    for (size_t x = 0; x < static_cast<size_t>(width) && colors.size() < 8; ++x) {
      const uint8_t *p = pixels + y * stride + x * 3;
      const uint32_t color = p[0] | p[1] << 8 | p[2] << 16;
      bool seen = false;
      for (uint32_t c : colors) seen = seen || c == color;
      if (!seen) colors.push_back(color);
    }
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return colors.size();
}

// Plays the user who answers the save question, on a thread of its own:
// waits for the box, keeps its text, presses the answer.
struct SaveAnswer {
  int answer;
  // Written by the answering thread, and read by main after that thread has ended. It stays empty
  // if the box never appeared.
  std::string question;
};

DWORD WINAPI AnswerSaveQuestion(LPVOID data) {
  auto *user = static_cast<SaveAnswer *>(data);
  HWND box = nullptr;
  PumpUntil([&] {
    for (HWND found : TopWindowsTitled(kPluginName)) {
      if (IsWindowVisible(found)) box = found;
    }
    return box != nullptr;
  });
  if (box == nullptr) return 0;
  user->question = Text(GetDlgItem(box, 0xFFFF));  // the static text of a message box
  PostMessageA(box, WM_COMMAND, user->answer, 0);
  return 0;
}

// The cartridge of the test: header checksums 0x12345678 and 0x9ABCDEF0,
// country 0x45, name "DIALOG TEST", stored word-swapped like a host does.
struct Cartridge {
  uint8_t header[64] = {};
  Cartridge() {
    // Flipping the two lowest address bits reverses the bytes within each 32-bit word: byte 0x10
    // is stored at 0x13 and byte 0x13 at 0x10. Read as a little-endian word, offset 0x10 then
    // gives 0x12345678.
    auto put = [&](uint32_t address, uint8_t value) { header[address ^ 3] = value; };
    const uint32_t words[2] = {0x12345678, 0x9ABCDEF0};
    for (int w = 0; w < 2; ++w) {
      for (int b = 0; b < 4; ++b)
        put(0x10 + w * 4 + b, static_cast<uint8_t>(words[w] >> (24 - 8 * b)));
    }
    const char name[] = "DIALOG TEST";
    // Leaves out the literal's terminator: eleven characters go to 0x20 to 0x2A, and the bytes up
    // to the country code stay zero.
    for (size_t i = 0; i < sizeof name - 1; ++i) put(0x20 + static_cast<uint32_t>(i), name[i]);
    put(0x3E, 0x45);
  }
};
// The heading expected in the settings file for this cartridge: both checksums and the country
// code in hexadecimal. It has to change together with the values in Cartridge.
constexpr char kSection[] = "[12345678-9ABCDEF0-C:45]";

template <typename Function>
Function Export(HMODULE module, const char *name) {
  // Through the generic function type: the export's own type is not FARPROC's.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool LoadPlugin(const char *original, Plugin &plugin) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  plugin.folder =
      std::string(temp) + "kova-dialog-test-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(plugin.folder.c_str(), nullptr);
  const std::string copy = plugin.folder + "kova_ogl.dll";
  if (!CopyFileA(original, copy.c_str(), FALSE)) return false;
  // Global options the dialog reads from the file when it opens.
  WriteFile(plugin.folder + "kova_ogl.ini",
            "[Configuration]\r\nWindowModeNo=3\r\nFullScreenNo=0\r\nDumpTexture=1\r\n"
            "VRMLOutput=0\r\nRenderResolution=2\r\n");
  plugin.module = LoadLibraryA(copy.c_str());
  if (plugin.module == nullptr) return false;
  plugin.DllConfig = Export<ConfigFunction>(plugin.module, "DllConfig");
  plugin.InitiateGFX = Export<InitiateFunction>(plugin.module, "InitiateGFX");
  plugin.RomOpen = Export<CartridgeFunction>(plugin.module, "RomOpen");
  plugin.RomClosed = Export<CartridgeFunction>(plugin.module, "RomClosed");
  return plugin.DllConfig != nullptr && plugin.InitiateGFX != nullptr &&
         plugin.RomOpen != nullptr && plugin.RomClosed != nullptr;
}

// A null text means the text is not compared; an empty string means the control must have no text.
struct ExpectedControl {
  int id;
  const char *className;
  const char *text;
};

// Every control of the resources with its text; a drop-down list shows its
// selection (checked with the lists), the slider has none.
constexpr ExpectedControl kControls[] = {
    {KOVA_IDC_OK, "Button", "&OK"},
    {KOVA_IDC_CANCEL, "Button", "&Cancel"},
    {KOVA_IDC_CAPTURE_SCENE, "Button", "Capture &next frame"},
    {KOVA_IDC_TABS, "SysTabControl32", ""},
    {KOVA_IDC_WINDOW_MODE_LABEL, "Static", "Windowed mode resolution"},
    {KOVA_IDC_WINDOW_MODE, "ComboBox", nullptr},
    {KOVA_IDC_FULL_SCREEN_MODE_LABEL, "Static", "Full screen resolution"},
    {KOVA_IDC_FULL_SCREEN_MODE, "ComboBox", nullptr},
    {KOVA_IDC_DUMP_TEXTURE, "Button", "Enable Texture Dumping"},
    {KOVA_IDC_VRML_OUTPUT, "Button", "Enable VRML Output"},
    {KOVA_IDC_GAMMA_LABEL, "Static", "Gamma Correction"},
    {KOVA_IDC_GAMMA, "msctls_trackbar32", ""},
    {KOVA_IDC_RENDER_RESOLUTION_LABEL, "Static", "Render resolution"},
    {KOVA_IDC_RENDER_RESOLUTION, "ComboBox", nullptr},
    {KOVA_IDC_SAVE_GLOBAL, "Button", "&Save"},
    {KOVA_IDC_FAMILY_LIST, "ComboBox", nullptr},
    {KOVA_IDC_FAMILY_NOTE, "Static",
     "Note: if your video.dll crashes you probably have selected a wrong UCode"},
    {KOVA_IDC_FRAME_BUFFER, "Button", "Enable Frame Buffer Emulation"},
    {KOVA_IDC_FOG_EMULATION, "Button", "Enable Fog Emulation"},
    {KOVA_IDC_FORCE_DEPTH, "Button", "Force Depth Compare"},
    {KOVA_IDC_APPLY, "Button", "&Apply"},
    {KOVA_IDC_SAVE_SELECTION, "Button", "&Save"},
    {KOVA_IDC_ROM_GROUP, "Button", "Rom Information"},
    {KOVA_IDC_SECTION_NAME_LABEL, "Static", "Rom CRC:"},
    {KOVA_IDC_SECTION_NAME, "Static", ""},
    {KOVA_IDC_INTERNAL_NAME_LABEL, "Static", "Internal Name:"},
    {KOVA_IDC_INTERNAL_NAME, "Static", ""},
    {KOVA_IDC_COMMENTS_LABEL, "Static", "Comments"},
    {KOVA_IDC_COMMENTS, "Edit", ""},
};

// The position in the list is the family number, so selecting entry 7 later is expected to save
// UCode=7.
constexpr const char *kFamilies[9] = {
    "0 - Ex. Mario64, Demos",
    "1 - Ex. Mario Kart",
    "2 - Ex. Waveracer USA",
    "3 - Ex. Mortal Kombat Mythologies",
    "4 - Ex. Zelda",
    "5 - Ex. Perfect Dark",
    "6 - Ex. Diddy Kong Racing",
    "7 - Ex. Conker's Bad Fur Day",
    "8 - Ex. Star Wars - Rogue Squadron",
};

// The render resolutions, with the one the file names selected.
void CheckRenderResolutionList(HWND dialog) {
  HWND resolutions = Control(dialog, KOVA_IDC_RENDER_RESOLUTION);
  CheckEqual(static_cast<int>(SendMessageA(resolutions, CB_GETCOUNT, 0, 0)), 6,
             "render resolutions");
  CheckEqual(ListEntry(resolutions, 0), std::string("1024 x 1024"), "first render resolution");
  CheckEqual(ListEntry(resolutions, 1), std::string("Window size"), "second render resolution");
  CheckEqual(ListEntry(resolutions, 5), std::string("Console resolution 4x"),
             "last render resolution");
  CheckEqual(Selection(resolutions), 2, "render resolution read from the file");
}

void CheckControlsAndLists(HWND dialog) {
  for (const ExpectedControl &c : kControls) {
    HWND control = Control(dialog, c.id);
    Check(control != nullptr, "control " + std::to_string(c.id) + " exists");
    // A missing control costs one failure; its class and text cannot be asked for.
    if (control == nullptr) continue;
    CheckEqual(ClassOf(control), std::string(c.className), "class of " + std::to_string(c.id));
    if (c.text != nullptr)
      CheckEqual(Text(control), std::string(c.text), "text of " + std::to_string(c.id));
  }
  HWND tabs = Control(dialog, KOVA_IDC_TABS);
  CheckEqual(static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)), 3, "tab count");
  const char *labels[3] = {"Configuration", "uCODE", "RomInfo"};
  for (int i = 0; i < 3; ++i) {
    char label[64] = {};
    TCITEMA item = {};
    // The mask tells the tab control which fields are wanted, and the text goes into the buffer
    // supplied here. The buffer starts zeroed, so a failed request compares as an empty label.
    item.mask = TCIF_TEXT;
    item.pszText = label;
    item.cchTextMax = sizeof label;
    SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    CheckEqual(std::string(label), std::string(labels[i]), "tab label " + std::to_string(i));
  }

  HWND families = Control(dialog, KOVA_IDC_FAMILY_LIST);
  CheckEqual(static_cast<int>(SendMessageA(families, CB_GETCOUNT, 0, 0)), 9, "family entries");
  for (int i = 0; i < 9; ++i)
    CheckEqual(ListEntry(families, i), std::string(kFamilies[i]), "family entry");
  CheckEqual(Selection(families), 0, "no family identified yet selects entry 0");

  HWND sizes = Control(dialog, KOVA_IDC_WINDOW_MODE);
  CheckEqual(static_cast<int>(SendMessageA(sizes, CB_GETCOUNT, 0, 0)), 9, "window sizes");
  CheckEqual(ListEntry(sizes, 0), std::string("320x240"), "first window size");
  CheckEqual(ListEntry(sizes, 8), std::string("1600x1200"), "last window size");
  CheckEqual(Selection(sizes), 3, "window size read from the file");

  // One line per mode the system lists, in its order.
  HWND modes = Control(dialog, KOVA_IDC_FULL_SCREEN_MODE);
  int count = 0;
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  // The system is asked for mode 0, 1, 2 and so on until it has no more, which leaves count at the
  // number of modes. The first one is also compared as text.
  while (EnumDisplaySettingsA(nullptr, static_cast<DWORD>(count), &mode)) {
    if (count == 0) {
      char line[96];
      // dmFormName is a fixed field of 32 bytes that need not end in a zero, so its length is
      // limited with strnlen before it becomes a string.
      std::snprintf(line, sizeof line, "%ix%i %ibit %ihz %s", static_cast<int>(mode.dmPelsWidth),
                    static_cast<int>(mode.dmPelsHeight), static_cast<int>(mode.dmBitsPerPel),
                    static_cast<int>(mode.dmDisplayFrequency),
                    std::string(reinterpret_cast<const char *>(mode.dmFormName),
                                strnlen(reinterpret_cast<const char *>(mode.dmFormName), 32))
                        .c_str());
      CheckEqual(ListEntry(modes, 0), std::string(line), "first display mode line");
    }
    ++count;
  }
  CheckEqual(static_cast<int>(SendMessageA(modes, CB_GETCOUNT, 0, 0)), count, "display modes");
  Check(count > 0, "the system lists display modes");

  Check(Checked(Control(dialog, KOVA_IDC_DUMP_TEXTURE)),
        "DumpTexture=1 in the file checks its box");
  Check(!Checked(Control(dialog, KOVA_IDC_VRML_OUTPUT)), "VRMLOutput=0 leaves its box clear");
  HWND slider = Control(dialog, KOVA_IDC_GAMMA);
  CheckEqual(static_cast<int>(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0)), 0, "slider low");
  CheckEqual(static_cast<int>(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0)), 200, "slider high");
  CheckEqual(static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0)), 100,
             "gamma 0 at the middle");
  CheckEqual(static_cast<int>(SendMessageA(slider, TBM_GETPAGESIZE, 0, 0)), 4, "slider page");
}

// Each tab shows its page only; a bitmap of each is kept.
void CheckTabsAndKeepPictures(HWND dialog, const std::string &folder) {
  // One control stands for each page, and its parent is the page window. With three tabs and three
  // pages this makes nine checks: the page of the selected tab must be visible and the other two
  // hidden.
  const int pageControls[3] = {KOVA_IDC_WINDOW_MODE, KOVA_IDC_FAMILY_LIST, KOVA_IDC_COMMENTS};
  const char *names[3] = {"configuration", "ucode", "rominfo"};
  for (int tab = 0; tab < 3; ++tab) {
    SelectTab(dialog, tab);
    for (int page = 0; page < 3; ++page) {
      // Comparing with FALSE turns the BOOL into a bool, the same type as page == tab, as
      // CheckEqual requires.
      CheckEqual(IsWindowVisible(GetParent(Control(dialog, pageControls[page]))) != FALSE,
                 page == tab,
                 "page " + std::to_string(page) + " shown with tab " + std::to_string(tab));
    }
    const std::string path = folder + "dialog-" + names[tab] + ".bmp";
    // A grab that is blank or holds just two colours fails here.
    Check(SaveWindowBitmap(dialog, path) > 2,
          "picture of the " + std::string(names[tab]) + " page");
  }
  SelectTab(dialog, 0);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::printf("usage: %s kova_ogl.dll\n", argv[0]);
    return 2;
  }
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  const std::string pictures = FolderOf(self);

  Plugin plugin;
  if (!LoadPlugin(argv[1], plugin)) {
    std::printf("cannot load %s\n0 passed, 1 failed\n", argv[1]);
    return 1;
  }
  Cartridge cartridge;
  GfxHostInfo info = {};
  info.HEADER = cartridge.header;
  plugin.InitiateGFX(info);
  const std::string settings = plugin.folder + "kova_ogl.ini";

  // Opening, controls, tabs, and at most one instance.
  HWND dialog = OpenDialog(plugin);
  Check(dialog != nullptr, "DllConfig opens one dialog");
  if (dialog == nullptr) {
    std::printf("%d passed, %d failed\n", passed, failed + 1);
    return 1;
  }
  Check(IsWindowVisible(dialog) != FALSE, "the dialog is shown");
  CheckEqual(static_cast<int>(TopWindowsTitled(kDialogTitle).size()), 1, "dialogs after opening");
  // A second dialog would be there when DllConfig returns.
  plugin.DllConfig(nullptr);
  PumpMessages();
  CheckEqual(static_cast<int>(TopWindowsTitled(kDialogTitle).size()), 1,
             "a second DllConfig opens no second dialog");
  CheckControlsAndLists(dialog);
  CheckRenderResolutionList(dialog);
  CheckTabsAndKeepPictures(dialog, pictures);

  // The capture button asks the next task for a capture and leaves the
  // dialog open.
  Click(dialog, KOVA_IDC_CAPTURE_SCENE);
  PumpMessages();
  Check(IsWindow(dialog) != FALSE, "Capture next frame keeps the dialog open");

  // Plain check boxes: a click toggles them only because the dialog does.
  Click(dialog, KOVA_IDC_FRAME_BUFFER);
  Check(Checked(Control(dialog, KOVA_IDC_FRAME_BUFFER)), "a click checks framebuffer emulation");
  Click(dialog, KOVA_IDC_FOG_EMULATION);
  Click(dialog, KOVA_IDC_FOG_EMULATION);
  Check(!Checked(Control(dialog, KOVA_IDC_FOG_EMULATION)), "two clicks leave fog emulation clear");

  // Choose family 5 and press OK: the dialog closes, and the choice is live.
  ChooseListEntry(Control(dialog, KOVA_IDC_FAMILY_LIST), 5);
  Click(dialog, 1);
  Check(Closed(dialog), "OK closes the dialog");
  dialog = OpenDialog(plugin);
  Check(dialog != nullptr, "DllConfig opens the dialog again after OK");
  if (dialog != nullptr) {
    CheckEqual(Selection(Control(dialog, KOVA_IDC_FAMILY_LIST)), 5,
               "the chosen family is the current one");
    Check(Checked(Control(dialog, KOVA_IDC_FRAME_BUFFER)), "the applied framebuffer flag is live");
    CheckEqual(ReadFile(settings).find(kSection), std::string::npos, "OK writes no cartridge");

    // The close box closes without saving.
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    Check(Closed(dialog), "the close box closes the dialog");
  }

  // The uCODE page's Save, answered Yes, writes the cartridge's section.
  dialog = OpenDialog(plugin);
  if (dialog != nullptr) {
    ChooseListEntry(Control(dialog, KOVA_IDC_FAMILY_LIST), 7);
    SetWindowTextA(Control(dialog, KOVA_IDC_COMMENTS), "saved from the dialog");
    SaveAnswer user = {IDYES, {}};
    HANDLE thread = CreateThread(nullptr, 0, AnswerSaveQuestion, &user, 0, nullptr);
    Click(dialog, KOVA_IDC_SAVE_SELECTION);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CheckEqual(user.question, std::string("Do ya want to Save your selected uCode ??"),
               "save question");
    Check(Closed(dialog), "Save closes the dialog");
    const std::string text = ReadFile(settings);
    const std::string expected =
        std::string(kSection) +
        "\r\nInternal Name=DIALOG TEST\r\nUCode=7\r\nFrameBuffer=-1\r\n"
        "FogEmulation=0\r\nForceDepth=0\r\nComments=saved from the dialog\r\n";
    Check(text.find(expected) != std::string::npos, "saved section:\n" + text);
    Check(text.find("WindowModeNo=3\r\n") != std::string::npos, "global options kept");
    Check(text.find("RenderResolution=2\r\n") != std::string::npos, "render resolution kept");
  } else {
    Check(false, "DllConfig opens the dialog for saving");
  }

  // Once a cartridge has opened, the output window owns the dialog.
  HWND host = CreateWindowExA(0, "STATIC", "dialog test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              400, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  info.hWnd = host;
  plugin.InitiateGFX(info);
  plugin.RomOpen();
  dialog = OpenDialog(plugin);
  Check(dialog != nullptr && GetWindow(dialog, GW_OWNER) == host,
        "the output window owns the dialog after RomOpen");
  if (dialog != nullptr) Click(dialog, 2);
  plugin.RomClosed();
  DestroyWindow(host);

  std::printf("%d passed, %d failed\n", passed, failed);
  FreeLibrary(plugin.module);
  DeleteFileA(settings.c_str());
  DeleteFileA((plugin.folder + "kova_ogl.dll").c_str());
  RemoveDirectoryA(plugin.folder.c_str());
  kova::test::EndProcess(failed == 0 ? 0 : 1);
}
