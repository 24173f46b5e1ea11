// The single process-wide record of the console's state and the live
// settings: one plain record per subsystem, so the owner of a field shows
// where it is used. What the plugin keeps for itself (caches, memos,
// working buffers) is in the runtime records of core/runtime.h.
#pragma once

#include "core/state/backend.h"
#include "core/state/batch.h"
#include "core/state/blender.h"
#include "core/state/combiner.h"
#include "core/state/dialog.h"
#include "core/state/engine.h"
#include "core/state/framebuffer.h"
#include "core/state/host.h"
#include "core/state/matrices.h"
#include "core/state/output.h"
#include "core/state/rdp.h"
#include "core/state/screen.h"
#include "core/state/settings.h"
#include "core/state/textures.h"
#include "core/state/vertices.h"

namespace kova {

struct RenderState {
  HostState host;                // host/: the host's views and registers
  OutputState output;            // host/: window, context, display modes, gamma
  ScreenGeometry screen;         // screen/: emulated screen size and presentation
  SettingsState settings;        // settings/
  DialogState dialog;            // host/: the configuration dialog's controller
  EngineState engine;            // dlist/
  MatrixState matrices;          // geometry/
  VertexState vertices;          // geometry/
  TriangleBatch batch;           // pixel/
  CombinerState combiner;        // pixel/
  BlenderState blender;          // pixel/
  RdpState rdp;                  // rdp/
  TextureState textures;         // texture/
  FramebufferState framebuffer;  // framebuffer/
};

extern RenderState rs;

// Returns every record, RenderState's and the runtime's, to the state the
// library has when it is loaded.
void ResetRenderState();

}  // namespace kova
