// The Windows loader's notification that the library was mapped, and every
// notification after it: process and thread, attach and detach.
#include "host/host_interface.h"

// BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID), spelt with the plain types
// so that nothing outside platform/ needs <windows.h>.
extern "C" int __stdcall DllMain(void *instance, unsigned long, void *) {
  kova::host::LibraryEntry(instance);
  return 1;
}
