// What the plugin keeps for itself, apart from the console's state in
// RenderState: one runtime record per room that owns one, each written by
// its own room's functions. Caches, memos and working buffers, whose loss
// changes no picture, only how much work the next one takes; and the
// captures and dumps the plugin writes of its own.
#pragma once

#include "core/runtime/background.h"
#include "core/runtime/batch.h"
#include "core/runtime/capture.h"
#include "core/runtime/host.h"
#include "core/runtime/presentation.h"
#include "core/runtime/settings.h"
#include "core/runtime/textures.h"
#include "core/state/backend.h"

namespace kova {

struct Runtime {
  HostRuntime host;                  // host/mupen64plus: the core's start
  SettingsRuntime settings;          // settings/: the parsed file, the microcode memo
  BackgroundRuntime background;      // geometry/: the staged background image
  BatchRuntime batch;                // pixel/: client arrays, pass stamps
  CaptureState capture;              // capture/: screenshots, dumps, scene captures, world exports
  TextureRuntime textures;           // texture/: cache and index, memos, texel buffers
  PresentationRuntime presentation;  // framebuffer/: the video origin, the kept picture
  BackendState backend;              // backend/: the OpenGL state it set, its round trips
};

extern Runtime rt;

}  // namespace kova
