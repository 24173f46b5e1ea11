#include "core/render_state.h"
#include "dlist/engine.h"

namespace kova {

// G_DL: p = 0 calls the list, p = 1 branches to it, any other p does nothing.
void DisplayListCommand() {
  const uint32_t target = ResolveSegment(rs.engine.w1);
  const uint32_t p = (rs.engine.w0 >> 16) & 0xFF;
  if (p == 0) {
    CallList(target);
  } else if (p == 1) {
    BranchList(target);
  }
}

// G_ENDDL
void EndDisplayListCommand() { EndList(); }

void RecordBranchAddress() { rs.engine.BranchAddress = ResolveSegment(rs.engine.w1); }

// The vertex and depth the console compares before branching are not read:
// the recorded list is always called.
void BranchZCommand() { CallList(rs.engine.BranchAddress); }

}  // namespace kova
