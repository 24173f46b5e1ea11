// UC7_LOADVTX: each vertex goes through the modelview and then the
// projection; lighting sums light colours without looking at normals, and
// texture generation reads its normals from a separate array.
#include <algorithm>

#include "core/engine_api.h"
#include "core/memory.h"
#include "geometry/family7.h"
#include "geometry/vertex.h"

namespace kova::geometry {

namespace {

// Entries wrap within the microcode's 128 vertex slots.
constexpr uint32_t kEntryMask = 0x7F;
constexpr uint32_t kVertexSize = 16;
// Normals are three signed bytes, entries two bytes apart.
constexpr uint32_t kNormalStride = 2;

float Signed8(uint32_t address) { return static_cast<int8_t>(mem::Rdram8(address)); }

// Any slot number the table does not hold reads its last slot.
uint32_t BoundedSlot(uint32_t slot) { return std::min(slot, kLightSlots - 1); }

// The clip position as projected, before the depth is raised.
Vec4 ReadVertex(SpVertex &v, uint32_t a) {
  const Vec4 eye =
      TransformByModelview({ReadSignedHalf(a), ReadSignedHalf(a + 2), ReadSignedHalf(a + 4)});
  const Vec4 clip = TransformByProjection({eye.x, eye.y, eye.z});
  v.x = clip.x;
  v.y = clip.y;
  v.z = clip.z + kDepthRaise;
  v.w = clip.w;
  ReadStandardFields(v, a);
  return clip;
}

void LightOrCopyColor(SpVertex &v, bool lit, const Vec4 &light) {
  const float factor[4] = {light.x, light.y, light.z, light.w};
  float *out[4] = {&v.r, &v.g, &v.b, &v.a};
  for (uint32_t i = 0; i < 4; ++i) {
    *out[i] = lit ? v.color[i] * factor[i] / 255.0f : v.color[i] / 255.0f;
  }
}

// Spherical mapping from entry i's normal turned by the modelview. A zero
// normal normalises to zero and maps to the texture's centre.
void GenerateTexture(SpVertex &v, uint32_t entry) {
  const uint32_t n = rs.vertices.NormalBase + kNormalStride * entry;
  const Vec3 t = DirectionByModelview({Signed8(n), Signed8(n + 1), Signed8(n + 2)});
  v.nx = t.x;
  v.ny = t.y;
  v.s = 0.5f * t.x + 0.5f;
  v.t = 0.5f - 0.5f * t.y;
}

// The lit colour factors: the ambient slot's colour plus every light's.
// Sums above 1.0 are limited; colours are never negative.
Vec4 SummedLightColor() {
  const float *ambient = rs.vertices.LightTable[BoundedSlot(rs.vertices.AmbientLightIndex)].color;
  float sum[4] = {ambient[0], ambient[1], ambient[2], ambient[3]};
  const uint32_t count = BoundedSlot(rs.vertices.LightCount);
  for (uint32_t j = 0; j < count; ++j) {
    const float *color = rs.vertices.LightTable[j].color;
    for (uint32_t i = 0; i < 4; ++i) sum[i] += color[i];
  }
  for (float &c : sum) c = std::min(c, 1.0f);
  return {sum[0], sum[1], sum[2], sum[3]};
}

}  // namespace

// w0 holds the count in bits 12 to 23 and the end entry, doubled, in bits 1
// to 11; the first entry may be negative or the count above 128: entries
// wrap around.
void LoadVertices_Family7() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t count = (w0 >> 12) & 0xFFF;
  if (count == 0) return;
  const uint32_t end = (w0 >> 1) & 0x7FF;
  const uint32_t first = end - count;  // modulo 2^32, then masked per entry
  const uint32_t address = ResolveSegment(rs.engine.w1);
  const uint32_t mode = rs.vertices.GeometryMode;
  const bool lit = mode & kGeometryLighting;
  const bool generate = lit && (mode & kGeometryTextureGen);
  const Vec4 light = lit ? SummedLightColor() : Vec4{};
  const FogSet fog = CurrentFog();
  // Entries wrap at 128: of a longer load only the last 128 vertices stay,
  // each overwriting every field an earlier one of its entry set.
  const uint32_t skipped = count > kEntryMask + 1 ? count - (kEntryMask + 1) : 0;
  CountWork(WorkKind::Vertex, count - skipped);
  for (uint32_t k = skipped; k < count; ++k) {
    const uint32_t entry = (first + k) & kEntryMask;
    SpVertex &v = rs.vertices.VertexBuffer[entry];
    const Vec4 clip = ReadVertex(v, address + kVertexSize * k);
    LightOrCopyColor(v, lit, light);
    ApplyFog(v, fog, clip.z, clip.w);
    if (generate) GenerateTexture(v, entry);
  }
}

}  // namespace kova::geometry
