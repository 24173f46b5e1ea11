// The platform layer without a window system: output is off-screen and
// nobody is there to answer a message box.
#include <cstdio>

#include "host/host_interface.h"
#include "kova/plugin.h"
#include "platform/platform.h"

namespace kova::platform {

namespace {

constexpr Size kOffscreenWindowSize = {640, 480};

// The loader's notification: the library was mapped into the process.
__attribute__((constructor)) void OnLibraryLoad() {
  host::LibraryEntry(reinterpret_cast<void *>(&OnLibraryLoad));
}

}  // namespace

Size WindowClientSize(void *window) {
  if (window == nullptr) return kOffscreenWindowSize;
  const KovaWindow *record = static_cast<const KovaWindow *>(window);
  return {record->ClientWidth, record->ClientHeight};
}

MessageAnswer ShowMessage(void *, const char *text, const char *caption, MessageButtons buttons,
                          MessageIcon) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

}  // namespace kova::platform
