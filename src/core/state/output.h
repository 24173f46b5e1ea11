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
  // The presented picture as the window showed it: its size and slot are
  // the presentation's runtime record, its texture the backend's.
};

}  // namespace kova
