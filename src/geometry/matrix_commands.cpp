// G_MTX, G_POPMTX and G_MW_MATRIX as each family encodes them.
#include <cmath>

#include "core/engine_api.h"
#include "geometry/matrix.h"

namespace kova::geometry {

namespace {

constexpr uint32_t kProjection = 1;
constexpr uint32_t kLoad = 2;
constexpr uint32_t kPush = 4;

Matrix4 MatrixAtW1() { return DecodeFixedMatrix(ResolveSegment(rs.engine.w1)); }

// The later layout's parameter byte: bit 2 projection, bit 1 load, and bit 0
// clear to push.
uint32_t Parameter_Family4(uint32_t p) {
  return ((p & 4) ? kProjection : 0) | (p & 2) | ((p & 1) ? 0 : kPush);
}

}  // namespace

void ApplyMatrixParameter(uint32_t p, const Matrix4 &m) {
  if (p > 7) return;
  // The projection has no stack: its push bit is ignored.
  if (p & kProjection) {
    if (p & kLoad) {
      LoadProjection(m);
    } else {
      MultiplyProjection(m);
    }
    return;
  }
  switch (p & (kLoad | kPush)) {
    case 0: MultiplyModelview(m); break;
    case kLoad: LoadModelview(m); break;
    case kPush: PushAndMultiplyModelview(m); break;
    default: PushAndLoadModelview(m); break;
  }
}

void MatrixCommand_Family0() {
  const Matrix4 m = MatrixAtW1();
  ApplyMatrixParameter((rs.engine.w0 >> 16) & 0xFF, m);
  rs.vertices.LightsDirty = 1;
}

void MatrixCommand_Family5() {
  const Matrix4 m = MatrixAtW1();
  ApplyMatrixParameter((rs.engine.w0 >> 16) & 0x0F, m);
  rs.vertices.LightsDirty = 1;
}

bool IsBareMatrixWord(uint32_t w0) { return (w0 & 0xFF) == 0 && ((w0 >> 8) & 0xFFFF) == 0; }

void MatrixCommand_Family4() {
  const Matrix4 m = MatrixAtW1();
  if (!IsBareMatrixWord(rs.engine.w0)) ApplyMatrixParameter(Parameter_Family4(rs.engine.w0 & 7), m);
  rs.vertices.LightsDirty = 1;
}

void MatrixCommand_Family7() {
  const Matrix4 m = MatrixAtW1();
  const uint32_t p = rs.engine.w0 & 0xFF;
  if (p <= 7) ApplyMatrixParameter(Parameter_Family4(p), m);
}

void PopMatrix_Family0() {
  if (rs.engine.w1 == 0) PopModelview();
}

void PopMatrix_Family5() { PopModelview(); }

// The later layout gives the number of bytes to pop: one matrix is 64.
void PopMatrix_Family4() {
  if (rs.engine.w1 == 64) PopModelview();
}

void LoadMicrocode() { ResetForMicrocodeLoad(); }

// Element e and e + 1 from the two halves of w1, in the fixed-point layout's
// integer or fraction half (w0 bit 0x20). The stale matrix is brought up to
// date first; the patch itself does not mark it stale, so it lasts until the
// next matrix change.
void PatchCombinedMatrix(uint32_t w0, uint32_t w1) {
  EnsureCombined();
  float *m = rs.matrices.CombinedMatrix.m;
  const uint32_t e = (w0 >> 1) & 15;
  const uint32_t halves[2] = {w1 >> 16, w1 & 0xFFFF};
  // Element 15 is the last: its neighbour would lie outside the matrix.
  const uint32_t count = e == 15 ? 1 : 2;
  for (uint32_t k = 0; k < count; ++k) {
    float &element = m[e + k];
    if (w0 & 0x20) {
      element = std::trunc(element) + static_cast<float>(halves[k]) / 65536.0f;
    } else {
      element = static_cast<float>(static_cast<int16_t>(halves[k]));
    }
  }
}

}  // namespace kova::geometry
