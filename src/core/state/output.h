// The output window, its OpenGL context, display modes and gamma.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kova {

struct OutputState {
  void *OutputWindow = nullptr;  // the host's main window; owner of error boxes
  platform::GlContext Gl;        // device context and rendering context
  char Caption[100] = {};        // the plugin name, caption of the error boxes
  // Full-screen bookkeeping: what to restore when leaving it.
  platform::DisplayMode SavedDisplayMode;
  platform::Rect SavedWindowRect = {};
  platform::Rect SavedNormalRect = {};  // from the window placement
  uint32_t SavedStyle = 0;
  void *RemovedMenu = nullptr;  // the window's menu while it is taken off
  float Gamma = 0.0f;           // -1.0 to 1.0, 0.0 neutral
  // The presented picture as the window showed it. After the swap the
  // window's buffers cannot be read back reliably, so the picture is drawn
  // again into a texture of its own (the backend's), from the presented
  // render target, when it is asked for or before anything draws into that
  // target; most frames nobody asks. Its size is 0 x 0 until a frame is
  // presented.
  int32_t KeptWidth = 0;
  int32_t KeptHeight = 0;
  int32_t KeptSlot = -1;     // the render target shown
  uint32_t KeptPending = 0;  // KeptPicture does not hold it yet
};

}  // namespace kova
