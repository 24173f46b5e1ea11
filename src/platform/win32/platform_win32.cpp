// The platform layer on Windows: user32 and gdi32.
#include <windows.h>

#include "host/host_interface.h"
#include "platform/platform.h"

// Runs for every reason code: process and thread, attach and detach.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
  kova::host::LibraryEntry(instance);
  return TRUE;
}

namespace kova::platform {

Size WindowClientSize(void *window) {
  RECT rect = {};
  if (window == nullptr || !GetClientRect(static_cast<HWND>(window), &rect)) return {0, 0};
  return {rect.right - rect.left, rect.bottom - rect.top};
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
  switch (MessageBoxA(static_cast<HWND>(owner), text, caption, type)) {
    case IDYES: return MessageAnswer::Yes;
    case IDNO: return MessageAnswer::No;
    default: return MessageAnswer::Ok;
  }
}

}  // namespace kova::platform
