#include "pixel/batch.h"

#include "core/render_state.h"

namespace kova {

void FlushTriangles() {
  // Drawing comes with the pixel pipeline; until then queued triangles are
  // dropped so the batch never overflows.
  rs.batch.count = 0;
}

}  // namespace kova
