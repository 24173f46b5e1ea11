// Which vertex-buffer entries a command wrote: every entry's x is marked
// first, and the entries whose x is no longer the mark are listed after.
#pragma once

#include <utility>
#include <vector>

#include "core/render_state.h"

namespace kova::test {

inline constexpr float kUntouched = -999.0f;

inline void MarkVertexBuffer() {
  for (SpVertex &v : rs.vertices.VertexBuffer) v.x = kUntouched;
}

// Each entry written since MarkVertexBuffer, with its x.
inline std::vector<std::pair<int, float>> WrittenEntries() {
  std::vector<std::pair<int, float>> written;
  for (uint32_t i = 0; i < kVertexBufferSize; ++i) {
    const float x = rs.vertices.VertexBuffer[i].x;
    if (x != kUntouched) written.emplace_back(i, x);
  }
  return written;
}

// For input vertices whose x is their number plus one: each entry written
// since MarkVertexBuffer, with the input number it took.
inline std::vector<std::pair<int, int>> WrittenInputs() {
  std::vector<std::pair<int, int>> inputs;
  for (const auto &[entry, x] : WrittenEntries())
    inputs.emplace_back(entry, static_cast<int>(x) - 1);
  return inputs;
}

}  // namespace kova::test
