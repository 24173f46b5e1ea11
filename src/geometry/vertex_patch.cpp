// Commands that rewrite single fields of a loaded vertex. Their entry
// numbers reach far beyond the buffer; such entries are not written.
#include "geometry/vertex.h"

namespace kova::geometry {

namespace {

SpVertex *Entry(uint32_t index) {
  return index < kVertexBufferSize ? &rs.vertices.VertexBuffer[index] : nullptr;
}

// The low 16 bits of a word as a signed value: a texture coordinate carried in
// the command itself.
float LowHalfAsSigned(uint32_t word) { return static_cast<float>(static_cast<int16_t>(word)); }

// G_MODIFYVTX: selector 0x10 the raw colour bytes (the drawn colour stays),
// 0x14 the texture coordinates.
void ModifyVertex(float textureFactor) {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  SpVertex *v = Entry((w0 >> 1) & 0x7FFF);
  if (v == nullptr) return;
  switch ((w0 >> 16) & 0xFF) {
    case 0x10:
      v->color[0] = static_cast<uint8_t>(w1 >> 24);
      v->color[1] = static_cast<uint8_t>(w1 >> 16);
      v->color[2] = static_cast<uint8_t>(w1 >> 8);
      v->color[3] = static_cast<uint8_t>(w1);
      break;
    case 0x14:
      v->s = LowHalfAsSigned(w1 >> 16) * textureFactor;
      v->t = LowHalfAsSigned(w1 & 0xFFFF) * textureFactor;
      break;
    default: break;
  }
}

}  // namespace

void ModifyVertex_Family1() { ModifyVertex(1.0f); }
void ModifyVertex_Family4() { ModifyVertex(2.0f); }

// The offset addresses the screen-position field (byte 24) of a 40-byte
// vertex record. The combined matrix is used as it stands, even when stale.
void PatchVertexPosition(uint32_t offset, uint32_t w1) {
  if (offset % 40 != 24) return;
  SpVertex *v = Entry(offset / 40);
  if (v == nullptr) return;
  const float x = static_cast<float>(static_cast<int16_t>(w1 >> 16) / 4);
  const float y = static_cast<float>(static_cast<int16_t>(w1 & 0xFFFF) / 4);
  const Vec4 p = TransformPoint(rs.matrices.CombinedMatrix, {x, y, v->z});
  v->x = p.x;
  v->y = p.y;
  v->z = p.z + kDepthRaise;
  v->w = p.w;
}

}  // namespace kova::geometry
