// Triangle batch: vertex indices queued by triangle commands until a flush.
#pragma once

#include <cstdint>

namespace kova {

inline constexpr int kBatchCapacity = 256;

struct TriangleBatch {
  int32_t count = 0;  // queued entries, three per triangle
  int32_t index[kBatchCapacity] = {};
  float s[kBatchCapacity] = {};  // carried by the command itself (families 5, 6)
  float t[kBatchCapacity] = {};
  uint32_t VertexArraysReady = 0;
};

}  // namespace kova
