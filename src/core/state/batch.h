// Triangle batch: vertex indices queued by triangle commands until a flush.
#pragma once

#include <cstdint>

#include "core/state/vertices.h"

namespace kova {

inline constexpr int kBatchCapacity = 256;

struct TriangleBatch {
  int32_t count = 0;                    // queued entries, three per triangle
  uint16_t index[kBatchCapacity] = {};  // VertexBuffer entries
  float s[kBatchCapacity] = {};         // carried by the command itself (families 5, 6)
  float t[kBatchCapacity] = {};
};

}  // namespace kova
