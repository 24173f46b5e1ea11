// Family 6: triangle lists of 16-byte records with their own texture
// coordinates, and runs of commands stored elsewhere in RDRAM.
#include <cstdint>

#include "backend/backend.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "geometry/family6.h"
#include "geometry/vertex.h"
#include "pixel/batch.h"

namespace kova::geometry {

namespace {

// Triangle records: flags, three vertex indices, then s and t of each corner.
constexpr uint32_t kTriangleStride = 16;
constexpr uint8_t kBothFaces = 0x40;

// A list longer than the batch is drawn in several parts.
void MakeRoomForTriangle() {
  if (rs.batch.count <= kBatchCapacity - 3) return;
  pixel::FlushBatch();
}

void AppendRecord(uint32_t a) {
  MakeRoomForTriangle();
  const int32_t first =
      pixel::AppendTriangle(mem::Rdram8(a + 1), mem::Rdram8(a + 2), mem::Rdram8(a + 3));
  if (first < 0) return;
  for (int32_t i = 0; i < 3; ++i) {
    pixel::SetEntryTexCoords(first + i, ReadSignedHalf(a + 4 + 4 * i),
                             ReadSignedHalf(a + 6 + 4 * i));
  }
}

}  // namespace

// The first record's flags choose the culling of the whole list: back faces
// culled unless it asks for both faces.
void TriangleList_Family6() {
  const uint32_t a = ResolveSegment(rs.engine.w1);
  const uint32_t n = (rs.engine.w0 >> 4) & 0xFFF;
  rs.vertices.CullFront = 0;
  rs.vertices.CullBack = (mem::Rdram8(a) & kBothFaces) == 0;
  for (uint32_t k = 0; k < n; ++k) AppendRecord(a + kTriangleStride * k);
  rs.vertices.TrianglesSinceLoad = 1;
}

// Runs the commands at the physical address w1 (not segment-translated):
// the count byte is signed, and the run is at least one command (0x80 runs
// 128, 0x81 to 0xFF and 0 run one).
void RunInlineCommands_Family6() {
  const auto n = static_cast<int8_t>((rs.engine.w0 >> 16) & 0xFF);
  const uint32_t count = n > 0 ? static_cast<uint32_t>(n) : n == INT8_MIN ? 128u : 1u;
  RunCommandsAt(rs.engine.w1 & mem::kRdramMask, count);
}

}  // namespace kova::geometry
