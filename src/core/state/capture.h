// Screenshots and texture dumps.
#pragma once

#include <cstdint>

namespace kova {

struct CaptureState {
  // Folder of the host's executable (not of this library), with a trailing
  // separator: screenshots and dumps go below it. Empty until first needed.
  char ExecutableFolder[260] = {};
  int32_t ScreenshotCounter = 0;  // numbers the screenshot files; never reset
  int32_t TileDumpNumber = 0;     // numbers the tile dumps
  // Numbers the texture dumps; each cached texture keeps the value it was
  // made with.
  int32_t TextureDumpNumber = 0;
};

}  // namespace kova
