// The vertex pipeline: transforms, lighting, vertex loads and patches, and
// the memory and word commands that feed lights, viewport and light counts.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/float4.h"
#include "core/memory.h"
#include "core/render_state.h"

namespace kova::geometry {

// Families 4, 7 and 8 raise the depth of every transformed vertex by this
// much after the projection.
inline constexpr float kDepthRaise = 0.4f;

struct Vec3 {
  float x, y, z;
};
struct Vec4 {
  float x, y, z, w;
};

// Reads the signed 16-bit value at an RDRAM address, as a float: vertex and
// texture coordinates.
inline float ReadSignedHalf(uint32_t address) {
  return static_cast<float>(static_cast<int16_t>(mem::Rdram16(address)));
}

// Square root at double precision, rounded to a float.
inline float Length(Vec3 v) {
  const double x = v.x, y = v.y, z = v.z;
  return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

// v / |v|, or the zero vector when the length is 0.
inline Vec3 Normalise(Vec3 v) {
  const float length = Length(v);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

// (x, y, z, 1) x m.
inline Vec4 TransformPoint(const Matrix4 &m, Vec3 v) {
  const float *a = m.m;
  return {
      v.x * a[0] + v.y * a[4] + v.z * a[8] + a[12], v.x * a[1] + v.y * a[5] + v.z * a[9] + a[13],
      v.x * a[2] + v.y * a[6] + v.z * a[10] + a[14], v.x * a[3] + v.y * a[7] + v.z * a[11] + a[15]};
}

// vertex_transform.cpp

// (x, y, z) x the upper-left 3 x 3 of m.
Vec3 TransformDirection(const Matrix4 &m, Vec3 v);
// Families 6 and 7: the modelview and the projection applied one after the other.
Vec4 TransformByModelview(Vec3 v);
Vec4 TransformByProjection(Vec3 v);  // then times PerspNorm
Vec3 DirectionByModelview(Vec3 v);   // normalised

// lighting.cpp

void UpdateLightDirections();

// The lights a run of vertices is lit by: the directional lights, their
// model-space directions up to date, and the ambient colour after them.
struct LightSet {
  const Light *lights;
  uint32_t count;
  const float *ambient;
};
LightSet CurrentLights();

// Ambient plus every directional light facing the normal, not clamped, in
// lanes 0 to 2; lane 3 is left to the caller (a lit colour's alpha is 1.0).
[[gnu::always_inline]] inline Float4 Illuminate(const LightSet &set, Vec3 normal) {
  Float4 c = Load4(set.ambient);
  for (uint32_t i = 0; i < set.count; ++i) {
    const Light &light = set.lights[i];
    float d = normal.x * light.ModelDirection[0] + normal.y * light.ModelDirection[1] +
              normal.z * light.ModelDirection[2];
    if (d < 0.0f) d = 0.0f;
    c += d * Load4(light.color);
  }
  return c;
}
inline Vec4 LightVertex(Vec3 normal) {
  const Float4 c = Illuminate(CurrentLights(), normal);
  return {c[0], c[1], c[2], 1.0f};
}

// vertex_load.cpp

// What a family does to a vertex after the transform.
enum class ClipAdjust { None, NegateY, RaiseZ };

// The flag, s, t and colour bytes of a 16-byte vertex at a.
void ReadStandardFields(SpVertex &v, uint32_t a);
// The unit normal from the raw bytes (steps shared with family 6's load) and
// the colour: lit when GeometryMode has the lighting bit, else the raw bytes.
void NormalAndColor(SpVertex &v);

// The colour bytes as a normal: signed x, y and z.
inline Vec3 RawNormal(const SpVertex &v) {
  return {static_cast<float>(static_cast<int8_t>(v.color[0])),
          static_cast<float>(static_cast<int8_t>(v.color[1])),
          static_cast<float>(static_cast<int8_t>(v.color[2]))};
}

// Normalise for a raw normal. Its squared length is a whole number below
// 2^24, exact in a float, and a square root rounded to a float from a
// double is the float square root itself: the same result without
// widening.
inline Vec3 NormaliseRaw(Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

// The same with the lights given, or the raw bytes when there are none.
[[gnu::always_inline]] inline void NormalAndColor(SpVertex &v, const LightSet *lights) {
  const Vec3 n = NormaliseRaw(RawNormal(v));
  v.nx = n.x;
  v.ny = n.y;
  if (lights != nullptr) {
    Store4(&v.r, Illuminate(*lights, n));
    v.a = 1.0f;
  } else {
    v.r = v.color[0] / 255.0f;
    v.g = v.color[1] / 255.0f;
    v.b = v.color[2] / 255.0f;
    v.a = v.color[3] / 255.0f;
  }
}

// vertex_groups.cpp

// The whole groups of four among `count` 16-byte vertices lying whole in
// RDRAM at run (host words), loaded into vertices[0] on as the one-by-one
// stages load them without fog or texture generation: transformed,
// adjusted, and lit by `lights` or, when null, coloured from their bytes.
// Returns how many it loaded: count rounded down to a multiple of four.
uint32_t LoadWholeGroups(const uint8_t *run, SpVertex *vertices, uint32_t count, ClipAdjust adjust,
                         const LightSet *lights);

void LoadVertices_Family0();  // G_VTX 0x04
void LoadVertices_Family1();  // G_VTX 0x04
void LoadVertices_Family2();  // G_VTX 0x04
void LoadVertices_Family3();  // G_VTX 0x04, clip y negated
void LoadVertices_Family4();  // G_VTX 0x01 of families 4 and 8 (and 0x04 of family 8)
void LoadVertices_Family5();  // G_VTX 0x04, colour-indexed
void SetVertexColorBase();    // 0x07

// fog.cpp

// The fog factor of a vertex at clip depth z, w: z / w x multiplier +
// offset, limited to 0 (no fog) to kFullFog (the fog colour alone).
float FogFactor(float z, float w, float multiplier, float offset);

// The fog a run of vertices is loaded under: on while the fog emulation
// setting is on and GeometryMode has G_FOG.
struct FogSet {
  bool on;
  float multiplier;
  float offset;
};
FogSet CurrentFog();
// Under fog the shade alpha is the fog factor, on alpha's 0 to 1 scale;
// z and w are the clip depth before any family's depth adjustment.
inline void ApplyFog(SpVertex &v, const FogSet &fog, float z, float w) {
  if (fog.on) v.a = FogFactor(z, w, fog.multiplier, fog.offset) / kFullFog;
}
// G_MW_FOG: the multiplier and offset, signed halves of w1.
void SetFogWord(uint32_t w1);

// vertex_patch.cpp

void ModifyVertex_Family1();  // G_MODIFYVTX: s and t as given
void ModifyVertex_Family4();  // G_MODIFYVTX: s and t doubled
// G_MW_POINTS: a new screen position for the entry whose 40-byte record
// holds the offset.
void PatchVertexPosition(uint32_t offset, uint32_t w1);

// movemem.cpp

void LoadViewport(uint32_t address);
void MoveMemory_Family0();  // G_MOVEMEM 0x03
void MoveMemory_Family1();  // G_MOVEMEM 0x03 of families 1 and 3: traced, forced matrix
void MoveMemory_Family2();  // G_MOVEMEM 0x03
void MoveMemory_Family5();  // G_MOVEMEM 0x03 of families 5 and 6
void MoveMemory_Family4();  // G_MOVEMEM 0xDC of families 2, 4 and 8
void MoveMemory_Family7();  // UC7_MOVEMEM 0xDC

// moveword.cpp

void MoveWord_Family0();  // G_MOVEWORD 0xBC of families 0, 2 and 5
void MoveWord_Family1();  // G_MOVEWORD 0xBC
void MoveWord_Family3();  // G_MOVEWORD 0xBC: family 1's without G_MW_POINTS
void MoveWord_Family4();  // G_MOVEWORD 0xDB of families 2 and 4
void MoveWord_Family6();  // G_MOVEWORD 0xBC
void MoveWord_Family7();  // UC7_MOVEWORD 0xDB
void MoveWord_Family8();  // G_MOVEWORD 0xBC and 0xDB

}  // namespace kova::geometry
