// The POSIX loader's notification that the library was mapped.
#include "host/host_interface.h"
#include "platform/platform.h"

namespace kova::host {

namespace {

__attribute__((constructor)) void OnLibraryLoad() {
  LibraryEntry(reinterpret_cast<void *>(&OnLibraryLoad));
  // The loader may know the library by a path relative to the current
  // folder, which the host is free to change later.
  platform::LibraryFolder();
}

}  // namespace

}  // namespace kova::host
