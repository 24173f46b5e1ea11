// The configuration dialog on Windows: a modeless dialog from the library's
// resources, with a tab control over three child pages. Every page and the
// dialog hand their notifications to one handler, which reports them by
// control id to the plugin's dialog code.
#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <cstring>

#include "platform/dialog_ids.h"
#include "platform/platform.h"

namespace kova::platform {

namespace {

// Page number, tab index and the position in both tables below are the same number.
// DialogProcedure also lists the pages one by one for the opened event, so a change of the count
// reaches there too.
constexpr int kPageCount = 3;
constexpr int kPageResources[kPageCount] = {KOVA_IDD_PAGE_CONFIGURATION, KOVA_IDD_PAGE_MICROCODE,
                                            KOVA_IDD_PAGE_ROM_INFO};
constexpr const char *kTabLabels[kPageCount] = {"Configuration", "uCODE", "RomInfo"};

// There is at most one dialog at a time.
struct OpenDialog {
  DialogEvents events = {};
  // Null for a page that could not be created and again after WM_DESTROY; loops over the pages
  // check for that.
  HWND pages[kPageCount] = {};
  int shownPage = 0;
  // The dialog's outer size when it opens, which is also the smallest size the user can drag it
  // to.
  POINT minimumSize = {};
};
OpenDialog current;

// Finds the module that contains this function, which is the library and not the host's
// executable; the dialog resources are looked up there. The reference count is left unchanged, so
// the handle needs no FreeLibrary.
HINSTANCE LibraryInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&LibraryInstance), &module);
  return module;
}

HWND Handle(void *window) { return static_cast<HWND>(window); }

// GetDlgItem sees only direct children, so the dialog is searched first and then each page. The
// first match wins, which means a control id has to be unique across the dialog and its pages.
HWND FindControl(void *dialog, int32_t control) {
  if (dialog == nullptr) return nullptr;
  if (HWND item = GetDlgItem(Handle(dialog), control)) return item;
  for (HWND page : current.pages) {
    if (page == nullptr) continue;
    if (HWND item = GetDlgItem(page, control)) return item;
  }
  return nullptr;
}

// Compares without regard to case, as Windows does for class names. A name longer than 31
// characters is cut to fit.
bool IsClass(HWND window, const char *name) {
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  return lstrcmpiA(className, name) == 0;
}

// An index outside the pages is ignored, including the -1 a tab control gives when no tab is
// selected. The old page is hidden before shownPage changes, since that field is the only record
// of which one is visible.
void ShowPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  ShowWindow(current.pages[current.shownPage], SW_HIDE);
  current.shownPage = page;
  ShowWindow(current.pages[page], SW_SHOW);
}

// Called for each window below a page; edits are reported with at most 1023 characters of text.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK ReportEditText(HWND window, LPARAM) {
  if (IsClass(window, "Edit")) {
    char text[1024];
    GetWindowTextA(window, text, sizeof text);
    current.events.textChanged(GetDlgCtrlID(window), text);
  }
  return TRUE;
}

void ReportEditTexts() {
  for (HWND page : current.pages) {
    if (page != nullptr) EnumChildWindows(page, ReportEditText, 0);
  }
}

// The same for the dialog and every page.
bool HandleNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  const DialogEvents &events = current.events;
  switch (message) {
    case WM_COMMAND: {
      const int32_t control = LOWORD(wParam);
      const UINT code = HIWORD(wParam);
      HWND item = reinterpret_cast<HWND>(lParam);
      // Notification codes have meaning only together with the control's class, so combo boxes are
      // separated before the code is compared. Their other notifications are consumed without an
      // event.
      if (item != nullptr && IsClass(item, "ComboBox")) {
        if (code == CBN_SELCHANGE) {
          events.listSelected(control,
                              static_cast<int32_t>(SendMessageA(item, CB_GETCURSEL, 0, 0)));
        }
      } else if (code == BN_CLICKED) {
        // A multi-line edit does not report text set by program, so the
        // buttons that apply the dialog read it as it stands now.
        ReportEditTexts();
        events.command(control);
      }
      return true;
    }
    case WM_HSCROLL: {
      HWND slider = reinterpret_cast<HWND>(lParam);
      // A window's standard scroll bar sends this message with a null handle; only slider controls
      // are handled.
      if (slider == nullptr) return false;
      const int32_t position = static_cast<int32_t>(SendMessageA(slider, TBM_GETPOS, 0, 0));
      const int32_t shown = events.sliderMoved(GetDlgCtrlID(slider), position);
      // The event returns the position to show, which may differ from the one dragged to: for 37
      // answered with 35, the slider is moved to 35. Setting the position by message sends no new
      // WM_HSCROLL, so this does not loop.
      if (shown != position) SendMessageA(slider, TBM_SETPOS, TRUE, shown);
      return true;
    }
    default: return false;
  }
}

// Controls notify their direct parent, so messages from controls on a page arrive here and not in
// DialogProcedure.
INT_PTR CALLBACK PageProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  return HandleNotification(message, wParam, lParam) ? TRUE : FALSE;
}

// Adds the tabs, measures the area they leave free and lays all pages over it, with only the first
// one visible.
void CreatePages(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, KOVA_IDC_TABS);
  for (int i = 0; i < kPageCount; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char *>(kTabLabels[i]);
    SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  // The tab's display area, in the dialog's client coordinates.
  RECT area = {};
  GetWindowRect(tabs, &area);
  // The window rectangle is in screen coordinates, while child windows are placed in client
  // coordinates. The count of 2 converts the rectangle as its two corner points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&area), 2);
  // FALSE asks for the display area that belongs to a given window rectangle; TRUE would compute
  // the reverse.
  SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (int i = 0; i < kPageCount; ++i) {
    HWND page = CreateDialogParamA(LibraryInstance(), MAKEINTRESOURCEA(kPageResources[i]), dialog,
                                   PageProcedure, 0);
    current.pages[i] = page;
    // A page that fails to load leaves its tab in place with nothing to show; the other pages are
    // still created.
    if (page == nullptr) continue;
    // Above the tab control, so that the page paints over its display area.
    SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_HIDEWINDOW);
  }
  current.shownPage = 0;
  ShowWindow(current.pages[0], SW_SHOW);
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The pages have to exist before the opened event, whose receiver gets their handles and may
      // fill controls that live on them. All this runs inside CreateDialogParamA, before
      // CreateConfigurationDialog has the handle to return.
      CreatePages(dialog);
      RECT rect = {};
      GetWindowRect(dialog, &rect);
      current.minimumSize = {rect.right - rect.left, rect.bottom - rect.top};
      void *pages[kPageCount] = {current.pages[0], current.pages[1], current.pages[2]};
      current.events.opened(dialog, pages);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
      if (header->idFrom == KOVA_IDC_TABS && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        ShowPage(static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO *>(lParam)->ptMinTrackSize = current.minimumSize;
      return TRUE;
    // Only reports the request; the window stays open until DestroyConfigurationDialog is called.
    case WM_CLOSE: current.events.closeBox(); return TRUE;
    case WM_DESTROY:
      // The handles are cleared before the event, so code that reacts to it cannot reach a
      // destroyed page through FindControl.
      for (HWND &page : current.pages) page = nullptr;
      current.events.destroyed();
      return TRUE;
    default: return HandleNotification(message, wParam, lParam) ? TRUE : FALSE;
  }
}

}  // namespace

bool HasDialogs() { return true; }

void *CreateConfigurationDialog(void *owner, const DialogEvents &events) {
  // The classes of tab controls and sliders have to be registered before a dialog template that
  // uses them is loaded.
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  // State and events are set before the window is created, because WM_INITDIALOG already uses them
  // during that call.
  current = {};
  current.events = events;
  HWND dialog = CreateDialogParamA(LibraryInstance(), MAKEINTRESOURCEA(KOVA_IDD_DIALOG),
                                   Handle(owner), DialogProcedure, 0);
  if (dialog == nullptr) return nullptr;
  ShowWindow(dialog, SW_SHOW);
  return dialog;
}

// The pages go first, then the dialog, whose WM_DESTROY clears the page handles and reports the
// destroyed event before this function returns.
void DestroyConfigurationDialog(void *dialog) {
  if (dialog == nullptr) return;
  for (HWND page : current.pages) {
    if (page != nullptr) DestroyWindow(page);
  }
  DestroyWindow(Handle(dialog));
}

void SetDialogCheck(void *dialog, int32_t control, bool checked) {
  if (HWND item = FindControl(dialog, control)) {
    SendMessageA(item, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void SetDialogText(void *dialog, int32_t control, const char *text) {
  if (HWND item = FindControl(dialog, control)) SetWindowTextA(item, text);
}

// Replaces the whole list. A selected value of -1 leaves no entry selected, and selecting by
// message raises no listSelected event.
void FillDialogList(void *dialog, int32_t control, const char *const *entries, size_t count,
                    int32_t selected) {
  HWND item = FindControl(dialog, control);
  if (item == nullptr) return;
  SendMessageA(item, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < count; ++i) {
    SendMessageA(item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i]));
  }
  SendMessageA(item, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void SetDialogSlider(void *dialog, int32_t control, const SliderSetup &slider) {
  HWND item = FindControl(dialog, control);
  if (item == nullptr) return;
  // The range comes first because a slider limits its position to the current range. Redrawing is
  // left to the last message. MAKELPARAM keeps 16 bits of each bound.
  SendMessageA(item, TBM_SETRANGE, FALSE, MAKELPARAM(slider.low, slider.high));
  SendMessageA(item, TBM_SETPAGESIZE, 0, slider.page);
  // Start and end are equal, so the selection shrinks to a single mark on the scale.
  SendMessageA(item, TBM_SETSEL, FALSE, MAKELPARAM(slider.mark, slider.mark));
  SendMessageA(item, TBM_SETPOS, TRUE, slider.position);
}

}  // namespace kova::platform
