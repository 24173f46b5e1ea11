// What the triangle batch keeps for itself: the client arrays OpenGL draws
// a flush from, and the stamps that compute each vertex once a pass.
#pragma once

#include <cstdint>

#include "core/state/batch.h"
#include "core/state/vertices.h"

namespace kova {

// One vertex as OpenGL draws it. The three attributes are interleaved, so
// that a draw hands the driver one array to read.
struct DrawVertex {
  float position[4];  // clip-space x, y, z, w
  float color[4];
  float texCoord[2];
};

// A flush draws VertexBuffer entries by their index: each vertex shared by
// several triangles is computed and sent once. Triangles that carry their
// own texture coordinates draw one record per entry, from record 0 on.
struct VertexArrayStore {
  DrawVertex vertices[kVertexBufferSize] = {};
  // Each record's fog coordinate: its shade alpha on the fog's 0 to 255
  // scale. Apart from the records, so that drawing without fog, the usual
  // case, moves no more bytes and computes nothing for it; written only by
  // fogged draws.
  float fog[kVertexBufferSize] = {};
  uint16_t indices[kBatchCapacity] = {};  // the record each queued entry draws
};

struct BatchRuntime {
  // The vertex records, fog coordinates and indices a flush hands OpenGL.
  VertexArrayStore VertexArrays;
  uint32_t VertexArraysReady = 0;  // the client-array pointers are set up
  // Each pass stamps the vertices it has computed with its number, so that a
  // vertex shared by several triangles is computed once a pass.
  uint32_t Pass = 0;
  uint32_t VertexPass[kVertexBufferSize] = {};
  // The log has been told that fog cannot be drawn in this OpenGL.
  uint32_t FogUnsupportedReported = 0;
};

}  // namespace kova
