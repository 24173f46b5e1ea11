// Running one command handler on its own, and reading what it queued.
#pragma once

#include <cstdint>
#include <vector>

#include "core/render_state.h"
#include "dlist/dispatch.h"

namespace kova::test {

// Handlers run directly, so the batch can be read before any flush.
inline void Execute(void (*handler)(), uint32_t w0, uint32_t w1) {
  rs.engine.w0 = w0;
  rs.engine.w1 = w1;
  handler();
}

// The handler a family's table holds for the opcode in w0.
inline void ExecuteRow(int family, uint32_t w0, uint32_t w1) {
  Execute(dlist::FamilyTableFor(family)->handlers[w0 >> 24], w0, w1);
}

inline std::vector<int32_t> Queued() {
  return std::vector<int32_t>(rs.batch.index, rs.batch.index + rs.batch.count);
}

}  // namespace kova::test
