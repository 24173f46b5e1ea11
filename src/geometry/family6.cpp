// Family 6: matrices kept in four slots, the bases that small addresses are
// taken from, ten-byte vertices and its geometry mode.
#include "geometry/family6.h"

#include <algorithm>

#include "core/engine_api.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"

namespace kova::geometry {

namespace {

// Vertex records: x, y, z and four colour (or normal) bytes.
constexpr uint32_t kVertexStride = 10;
// The slot whose vertices are appended after the last load.
constexpr uint32_t kAppendSlot = 2;

// A small address is an offset from a base set by the game; using one turns
// on the explicit forms of the matrix and vertex commands.
uint32_t AddressFrom(uint32_t base) {
  const uint32_t w1 = rs.engine.w1;
  const uint32_t a = ResolveSegment(w1);
  if (a >= kOffsetLimit) return a;
  rs.vertices.OffsetsUsed = 1;
  return (base + w1) & mem::kRdramMask;
}

// A slot number above 3 (set by the word command) is kept, but the matrix
// read is the slot's number modulo the four slots.
Matrix4 &SlotMatrix(uint32_t slot) { return rs.matrices.MatrixSlots[slot & 3]; }

// Slot 2 continues where the last load of slot 2 ended, unless a triangle
// list ran since: then it starts again at 0, or 1 for billboards (entry 0
// holds the billboard's origin).
int32_t StartEntry(uint32_t slot) {
  if (slot != kAppendSlot) return 0;
  if (rs.vertices.TrianglesSinceLoad) return rs.vertices.BillboardFlag;
  return rs.vertices.VertexAppendPosition;
}

void LoadVertex(SpVertex &v, uint32_t a, const FogSet &fog) {
  Vec4 p = TransformByModelview({ReadSignedHalf(a), ReadSignedHalf(a + 2), ReadSignedHalf(a + 4)});
  if (rs.vertices.BillboardFlag) {
    const SpVertex &origin = rs.vertices.VertexBuffer[0];
    p = {p.x + origin.x, p.y + origin.y, p.z + origin.z, p.w + origin.w};
  }
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
  v.w = p.w;
  v.s = 1.0f;
  v.t = 1.0f;
  for (uint32_t i = 0; i < 4; ++i) v.color[i] = mem::Rdram8(a + 6 + i);
  NormalAndColor(v);
  ApplyFog(v, fog, p.z, p.w);
}

}  // namespace

// Both bases from segment 0: the segment byte is masked off.
void SetOffsets_Family6() {
  rs.vertices.MatrixBase = ResolveSegment(rs.engine.w0 & 0xFFFFFF);
  rs.vertices.VertexBase = ResolveSegment(rs.engine.w1 & 0xFFFFFF);
  rs.vertices.OffsetsUsed = 1;
}

// Before the offsets are used the slot is in w0 bits 22-23; after, in bits
// 16-17, with bit 23 asking for the slot to be multiplied by slot 0 (the
// projection). Light directions are not touched.
void MatrixCommand_Family6() {
  const uint32_t w0 = rs.engine.w0;
  const Matrix4 m = DecodeFixedMatrix(AddressFrom(rs.vertices.MatrixBase));
  uint32_t slot = (w0 >> 22) & 3;
  bool multiply = false;
  if (rs.vertices.OffsetsUsed) {
    slot = (w0 >> 16) & 3;
    multiply = slot != 0 && ((w0 >> 16) & 0x80);
  }
  SlotMatrix(slot) = m;
  rs.matrices.CurrentMatrixSlot = static_cast<uint8_t>(slot);
  if (multiply) MultiplySlotBySlot0(slot);
}

// Vertices are transformed by the current slot alone, copied into the
// modelview; they carry no texture coordinates.
void LoadVertices_Family6() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t a = AddressFrom(rs.vertices.VertexBase);
  const uint32_t slot = rs.matrices.CurrentMatrixSlot;
  CurrentModelview() = SlotMatrix(slot);
  rs.matrices.CombinedDirty = 1;

  uint32_t count = ((w0 >> 19) & 0x1F) + 1;
  int32_t first = StartEntry(slot);
  if (rs.vertices.OffsetsUsed) {
    count = (w0 >> 19) & 0x1F;
    first = static_cast<int32_t>((w0 >> 9) & 0x1F);
  }
  rs.vertices.TrianglesSinceLoad = 0;
  if (count == 0) return;

  // Loads of slot 2 keep appending; entries past the buffer are not stored
  // and the position stops at its end.
  constexpr auto kEnd = static_cast<int32_t>(kVertexBufferSize);
  first = std::clamp(first, 0, kEnd);
  CountWork(WorkKind::Vertex, std::min(count, static_cast<uint32_t>(kEnd - first)));
  const FogSet fog = CurrentFog();
  for (uint32_t k = 0; k < count && first + static_cast<int32_t>(k) < kEnd; ++k) {
    LoadVertex(rs.vertices.VertexBuffer[first + static_cast<int32_t>(k)], a + kVertexStride * k,
               fog);
  }
  rs.vertices.VertexAppendPosition = std::min(first + static_cast<int32_t>(count), kEnd);
}

void ClearGeometryMode_Family6() { rs.vertices.GeometryMode &= ~rs.engine.w1; }
void SetGeometryMode_Family6() { rs.vertices.GeometryMode |= rs.engine.w1; }

}  // namespace kova::geometry
