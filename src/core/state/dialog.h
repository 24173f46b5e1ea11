// The configuration dialog: its pending copies of the settings.
#pragma once

#include <cstdint>

namespace kova {

struct DialogState {
  void *Window = nullptr;  // the open dialog, null while it is closed
  // Pending copies: values chosen in the dialog that the save actions write.
  int32_t PendingDumpTexture = 0;  // check boxes: 0 or -1
  int32_t PendingVRMLOutput = 0;
  int32_t PendingWindowModeNo = 0;
  int32_t PendingFullScreenNo = 0;
  int32_t PendingFrameBuffer = 0;
  int32_t PendingFogEmulation = 0;
  int32_t PendingForceDepth = 0;
};

}  // namespace kova
