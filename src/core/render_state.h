// The single process-wide record of all emulated and rendering state: one
// plain record per subsystem, so the owner of a field shows where it is used.
#pragma once

#include "core/state/batch.h"
#include "core/state/engine.h"
#include "core/state/host.h"
#include "core/state/matrices.h"
#include "core/state/rdp.h"
#include "core/state/screen.h"
#include "core/state/settings.h"
#include "core/state/textures.h"
#include "core/state/vertices.h"

namespace kova {

struct RenderState {
  HostState host;
  ScreenGeometry screen;
  SettingsState settings;
  EngineState engine;
  MatrixState matrices;
  VertexState vertices;
  TriangleBatch batch;
  RdpState rdp;
  TextureState textures;
};

extern RenderState rs;

// Returns every record to the state the library has when it is loaded.
void ResetRenderState();

}  // namespace kova
