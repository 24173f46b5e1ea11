// The configuration dialog: its windows, the choices shown in its controls
// and the pending copies of the settings.
#pragma once

#include <cstdint>

namespace kova {

struct DialogState {
  void *Window = nullptr;     // the open dialog, null while it is closed
  void *Pages[3] = {};        // the tab pages: Configuration, uCODE, RomInfo
  int32_t ListSelection = 0;  // the family chosen in the microcode list
  // Pending copies: values chosen in the dialog that the save actions write.
  // The check boxes are toggled by the dialog alone, so each check state is
  // its pending value.
  int32_t PendingDumpTexture = 0;  // check boxes: 0 or -1
  int32_t PendingVRMLOutput = 0;
  int32_t PendingWindowModeNo = 0;
  int32_t PendingFullScreenNo = 0;
  int32_t PendingRenderResolution = 0;
  int32_t PendingFrameBuffer = 0;
  int32_t PendingFogEmulation = 0;
  int32_t PendingForceDepth = 0;
  char PendingComments[1024] = {};  // the text of the comments edit
  float GammaAtOpening = 0.0f;      // restored by Cancel
  float PendingGamma = 0.0f;        // follows the slider
  int32_t SliderPosition = 100;     // 0 to 200: gamma -1.0 to 1.0
};

}  // namespace kova
