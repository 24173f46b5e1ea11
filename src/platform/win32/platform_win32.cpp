// The platform layer on Windows: user32 and gdi32.
#include <windows.h>

#include "core/render_state.h"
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

void PauseForUser() {
  // The message box has already waited for the user.
}

std::string LibraryFolder() {
  std::string file(32768, '\0');
  const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(rs.host.ModuleInstance), file.data(),
                                          static_cast<DWORD>(file.size()));
  if (length == 0 || length >= file.size()) return {};
  file.resize(length);
  const size_t separator = file.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : file.substr(0, separator + 1);
}

namespace {

// FILETIME counts 100 ns ticks since 1601; FileStamp counts nanoseconds since 1970.
int64_t Nanoseconds(FILETIME time) {
  constexpr int64_t kTicksFrom1601To1970 = 116444736000000000;
  const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return (ticks - kTicksFrom1601To1970) * 100;
}

}  // namespace

FileStamp StampFile(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {false, 0, 0};
  const int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return {true, Nanoseconds(data.ftLastWriteTime), size};
}

int64_t FileClockNow() {
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  return Nanoseconds(now);
}

}  // namespace kova::platform
