// What the Windows test programs share: waiting for a state of the window
// system, and ending the process under Wine.
#pragma once

#include <windows.h>

#include <cstdio>

namespace kova::test {

// Delivers what is queued for this thread's windows.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// The window system may complete a size, a style or a window after the call
// that asked for it has returned (a window manager's answer, an X event that
// Wine handles later). A check of such a state first waits for that state
// itself; the deadline only ends a run that would hang, and the check then
// reports what it found.
inline constexpr ULONGLONG kWindowStateDeadlineMs = 30000;

// Pumps this thread's messages until reached() holds or the deadline has
// passed; returns reached().
template <typename Condition>
bool PumpUntil(Condition reached) {
  const ULONGLONG start = GetTickCount64();
  while (!reached()) {
    if (GetTickCount64() - start >= kWindowStateDeadlineMs) return reached();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

// Ends the process at once with its output flushed. A process that returns
// from main under Wine still runs the exit handlers of the Unix libraries it
// loaded (Mesa's and LLVM's among them) after Wine's server has counted it as
// ended, and the server kills a process that is still there half a second
// later: on a busy machine the run would end by SIGKILL after every check had
// passed. TerminateProcess leaves without those handlers.
[[noreturn]] inline void EndProcess(int code) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace kova::test
