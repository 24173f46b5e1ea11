#include "core/engine_api.h"
#include "core/render_state.h"
#include "dlist/engine.h"

namespace kova::dlist {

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

// The comparison of the named vertex's depth with the command's value is not
// made: the recorded list is always called, one level deeper.
void BranchZCommand() { CallList(rs.engine.BranchAddress); }

}  // namespace kova::dlist
