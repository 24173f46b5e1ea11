// Family 6: triangle lists of 16-byte records with their own texture
// coordinates, and runs of commands stored elsewhere in RDRAM.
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
  pixel::FlushTriangles();
  rs.batch.count = 0;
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

// Runs the commands at the physical address w1 through this family's table,
// without the batch policy; the count byte is signed and the loop runs at
// least once (0x80 runs 128, 0x81 to 0xFF run one). While each runs, the
// current level holds its address; afterwards the list continues after this
// command, and a list called from the run is entered before that.
// Runs nested deeper than kMaxInlineNesting are ignored, and every command
// counts towards the task's limit, so a run that names itself ends.
void RunInlineCommands_Family6() {
  EngineState &engine = rs.engine;
  if (rs.vertices.InlineNesting >= kMaxInlineNesting) return;
  ++rs.vertices.InlineNesting;
  const uint32_t level = static_cast<uint32_t>(engine.StackDepth) & 15;
  const uint32_t resume = engine.DisplayListStack[level];
  auto n = static_cast<int8_t>((engine.w0 >> 16) & 0xFF);
  uint32_t p = engine.w1 & mem::kRdramMask;
  do {
    if (++engine.task.CommandsRun >= kMaxCommandsPerTask) {
      engine.TaskEnded = 1;
      break;
    }
    engine.DisplayListStack[level] = p;
    DispatchCommand(p);
    p = (p + 8) & mem::kRdramMask;
    n = static_cast<int8_t>(n - 1);
  } while (n > 0);
  engine.DisplayListStack[level] = resume;
  --rs.vertices.InlineNesting;
}

}  // namespace kova::geometry
