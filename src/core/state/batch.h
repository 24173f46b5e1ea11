// Triangle batch: vertex indices queued by triangle commands until a flush,
// and the client arrays OpenGL draws them from.
#pragma once

#include <cstdint>

#include "core/state/vertices.h"

namespace kova {

inline constexpr int kBatchCapacity = 256;
inline constexpr int kVertexArraySize = 1024;

// Client arrays of 32-bit floats, stride 0, handed to OpenGL once per context.
struct VertexArrayStore {
  float position[kVertexArraySize][4] = {};  // clip-space x, y, z, w
  float colour[kVertexArraySize][4] = {};
  float texCoord[kVertexArraySize][2] = {};
  float normal[kVertexArraySize][3] = {};  // never written: the arrays draw unlit
};

struct TriangleBatch {
  int32_t count = 0;  // queued entries, three per triangle
  int32_t index[kBatchCapacity] = {};
  float s[kBatchCapacity] = {};  // carried by the command itself (families 5, 6)
  float t[kBatchCapacity] = {};
  VertexArrayStore VertexArrays;
  uint32_t VertexArraysReady = 0;  // the client-array pointers are set up
  // Triangles share their vertices: a pass computes each vertex's colour
  // once, stamped with the pass's number, and copies it for every entry.
  uint32_t ColourPass = 0;
  uint32_t VertexColourPass[kVertexBufferSize] = {};
  float VertexColour[kVertexBufferSize][4] = {};
};

}  // namespace kova
