/*
 * Keeps the modelview stack, the projection and their product in the shared render state. A load,
 * multiply, pop or push that fits changes only its own matrix and marks the product stale;
 * UpdateCombined rebuilds it when EnsureCombined finds that mark. ForceCombined stores a product
 * directly and clears the mark, so it lasts until the next matrix change.
 */
#include "geometry/matrix.h"

#include "core/memory.h"

namespace kova::geometry {

namespace {

MatrixState &M() { return rs.matrices; }

constexpr uint32_t kTopIndex = kModelviewDepth - 1;

}  // namespace

Matrix4 Multiply(const Matrix4 &a, const Matrix4 &b) {
  // The result is built apart from a and b, so callers may assign it over either operand.
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[4 * i + j] = a.m[4 * i + 0] * b.m[0 + j] + a.m[4 * i + 1] * b.m[4 + j] +
                       a.m[4 * i + 2] * b.m[8 + j] + a.m[4 * i + 3] * b.m[12 + j];
    }
  }
  return r;
}

// Integer halves in bytes 0-31, fraction halves in bytes 32-63: the word at
// 4i holds element 2i in its upper half and element 2i + 1 in its lower half.
Matrix4 DecodeFixedMatrix(uint32_t address) {
  Matrix4 r;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t integer = mem::Rdram32(address + 4 * i);
    const uint32_t fraction = mem::Rdram32(address + 32 + 4 * i);
    // The halves are joined before the value is read as signed: 0xFFFF and 0x8000 give 0xFFFF8000,
    // which is -32768 / 65536 = -0.5.
    const auto high = static_cast<int32_t>((integer & 0xFFFF0000) | (fraction >> 16));
    const auto low = static_cast<int32_t>((integer << 16) | (fraction & 0xFFFF));
    r.m[2 * i] = static_cast<float>(high) * (1.0f / 65536.0f);
    r.m[2 * i + 1] = static_cast<float>(low) * (1.0f / 65536.0f);
  }
  return r;
}

void LoadModelview(const Matrix4 &m) {
  CurrentModelview() = m;
  M().CombinedDirty = 1;
}

void MultiplyModelview(const Matrix4 &m) {
  // m goes on the left, so it acts on a vertex before the transform already there.
  CurrentModelview() = Multiply(m, CurrentModelview());
  M().CombinedDirty = 1;
}

// The stack's sixteenth entry is its last: a push there is dropped whole.
void PushAndLoadModelview(const Matrix4 &m) {
  if (M().ModelviewIndex >= kTopIndex) return;
  ++M().ModelviewIndex;
  CurrentModelview() = m;
  M().CombinedDirty = 1;
}

void PushAndMultiplyModelview(const Matrix4 &m) {
  if (M().ModelviewIndex >= kTopIndex) return;
  // The product is taken before the index moves, since CurrentModelview would then name the new
  // level.
  const Matrix4 product = Multiply(m, CurrentModelview());
  ++M().ModelviewIndex;
  CurrentModelview() = product;
  M().CombinedDirty = 1;
}

void PopModelview() {
  M().CombinedDirty = 1;
  if (M().ModelviewIndex > 0) --M().ModelviewIndex;
}

void LoadProjection(const Matrix4 &m) {
  M().Projection = m;
  M().CombinedDirty = 1;
}

void MultiplyProjection(const Matrix4 &m) {
  M().Projection = Multiply(m, M().Projection);
  M().CombinedDirty = 1;
}

void UpdateCombined() {
  M().CombinedMatrix = Multiply(CurrentModelview(), M().Projection);
  M().CombinedDirty = 0;
}

void ForceCombined(const Matrix4 &m) {
  M().CombinedMatrix = m;
  M().CombinedDirty = 0;
}

void MultiplySlotBySlot0(uint32_t slot) {
  // Slot numbers wrap at four, so 5 selects slot 1; slot 0 is multiplied by itself.
  Matrix4 &target = M().MatrixSlots[slot & 3];
  target = Multiply(target, M().MatrixSlots[0]);
}

void BeginTaskGeometry() {
  rs.vertices.PerspNorm = 1.0f;
  M().ModelviewIndex = 0;
}

void ResetGeometryAtCartridgeClose() {
  MatrixState &m = M();
  // This must precede the index reset, or the first level would be cleared instead of the current
  // one.
  m.ModelviewStack[m.ModelviewIndex & 15] = kIdentityMatrix;
  m.CombinedDirty = 1;
  m.ModelviewIndex = 0;
  rs.vertices.PerspNorm = 1.0f;
  rs.vertices.LightCount = 1;
}

void ResetForMicrocodeLoad() {
  M().ModelviewIndex = 0;
  M().ModelviewStack[0] = kIdentityMatrix;
  M().Projection = kIdentityMatrix;
  M().CombinedDirty = 1;
}

}  // namespace kova::geometry
