// Family 7: the later command layout with its own triangles, geometry mode
// and other-mode words.
#include "geometry/family7.h"

#include "backend/backend.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "geometry/family0.h"
#include "geometry/family4.h"
#include "pixel/batch.h"
#include "pixel/blender.h"
#include "rdp/state_commands.h"

namespace kova::geometry {

namespace {

// Five-bit index at bit position shift.
uint32_t Index5(uint32_t word, uint32_t shift) { return (word >> shift) & 31; }

// Geometry-mode bit of this microcode; it culls like the later layout.
constexpr uint32_t kFlatShading = 0x80000;

// The blender's alpha selectors for its first colour, both cycles (bits
// 24 to 27): any of them set draws with source-alpha blending.
constexpr uint32_t kBlenderFirstAlphaInputs = 0x0F000000;

}  // namespace

// Twelve five-bit indices. The fourth triangle's first index reaches into
// the opcode byte (bits 23 to 27), and its last takes three bits of w0 and
// the top two of w1. Triangles of equal indices are queued like any other.
void FourTriangles_Family7() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  pixel::AppendTriangle(Index5(w1, 10), Index5(w1, 5), Index5(w1, 0));
  pixel::AppendTriangle(Index5(w1, 25), Index5(w1, 20), Index5(w1, 15));
  pixel::AppendTriangle(Index5(w0, 10), Index5(w0, 5), Index5(w0, 0));
  pixel::AppendTriangle(Index5(w0, 23), Index5(w0, 18), ((w0 >> 15) & 7) << 2 | (w1 >> 30));
}

// The bits of w0's low 24 are kept, then w1's are set.
void GeometryMode_Family7() {
  rs.vertices.GeometryMode = (rs.vertices.GeometryMode & (rs.engine.w0 & 0xFFFFFF)) | rs.engine.w1;
  RecordFaceCulling(rs.vertices.GeometryMode & kLaterCullFront,
                    rs.vertices.GeometryMode & kLaterCullBack);
}

void SetOtherModeL_Family7() {
  const int32_t shift = OtherModeShift_Family4(rs.engine.w0);
  rdp::ReplaceOtherModeL(OtherModeLMask_Family4(shift));
  pixel::ApplyOtherModeDepth();
  if (rs.rdp.OtherModeL & kBlenderFirstAlphaInputs) {
    pixel::ResetBlendFactors();
  }
  // This microcode takes its shading choice from the geometry mode at
  // every render-mode change.
  rs.vertices.FlatShading = (rs.vertices.GeometryMode & kFlatShading) != 0;
}

}  // namespace kova::geometry
