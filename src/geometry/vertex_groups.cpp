// The common vertex load four vertices at a time: a whole run of 16-byte
// vertices in RDRAM, without fog, texture generation or a colour table.
// Each vertex's numbers come out as the one-by-one stages of vertex_load.cpp
// compute them, operation for operation, so the results are the same to the
// bit; the four vertices go through each step side by side.
#include <bit>
#include <cstddef>
#include <cstring>

#include "core/float4.h"
#include "core/render_state.h"
#include "geometry/vertex.h"

namespace kova::geometry {

namespace {

// s, t, the colour bytes and nx lie in four 4-byte places one after the
// other, so one store writes them; position and colour are four floats each.
static_assert(offsetof(SpVertex, t) == offsetof(SpVertex, s) + 4);
static_assert(offsetof(SpVertex, color) == offsetof(SpVertex, s) + 8);
static_assert(offsetof(SpVertex, nx) == offsetof(SpVertex, s) + 12);
static_assert(offsetof(SpVertex, y) == offsetof(SpVertex, x) + 4);
static_assert(offsetof(SpVertex, w) == offsetof(SpVertex, x) + 12);
static_assert(offsetof(SpVertex, a) == offsetof(SpVertex, r) + 12);

// Word k of the four vertices: lane i is vertex i's.
struct GroupWords {
  Int4 xy;
  Int4 zf;
  Int4 st;
  Int4 color;
};

GroupWords ReadGroup(const uint8_t *run) {
  Int4 vertex[4];
  std::memcpy(vertex, run, sizeof vertex);
  Int4 words[4];
  Transpose4(vertex[0], vertex[1], vertex[2], vertex[3], words);
  return {words[0], words[1], words[2], words[3]};
}

// Byte `byte` of each console word (0 the most significant): signed, as
// a normal component, or unsigned, as a colour byte.
Float4 SignedBytes(Int4 w, int byte) {
  return __builtin_convertvector((w << (8 * byte)) >> 24, Float4);
}
Float4 UnsignedBytes(Int4 w, int byte) {
  const auto u = std::bit_cast<UInt4>(w);
  return __builtin_convertvector(std::bit_cast<Int4>((u << (8 * byte)) >> 24), Float4);
}

// Each lane's four bytes reversed: the console's byte order in memory.
Int4 ReverseBytes(Int4 w) {
  const auto u = std::bit_cast<UInt4>(w);
  const UInt4 reversed = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
  return std::bit_cast<Int4>(reversed);
}

template <ClipAdjust kAdjust, bool kLit>
void LoadGroups(const uint8_t *run, SpVertex *vertices, uint32_t groups, const LightSet &lights) {
  // Each matrix element in all four lanes.
  Float4 m[16];
  for (int i = 0; i < 16; ++i) m[i] = Float4{} + rs.matrices.CombinedMatrix.m[i];
  const Float4 zero = {};
  for (uint32_t g = 0; g < groups; ++g, run += 64, vertices += 4) {
    const GroupWords words = ReadGroup(run);
    const Float4 x = HighHalves(words.xy), y = LowHalves(words.xy), z = HighHalves(words.zf);

    // TransformPoint, then the family's adjustment.
    Float4 clip[4] = {
        x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
        x * m[2] + y * m[6] + z * m[10] + m[14], x * m[3] + y * m[7] + z * m[11] + m[15]};
    if constexpr (kAdjust == ClipAdjust::NegateY) clip[1] = -clip[1];
    if constexpr (kAdjust == ClipAdjust::RaiseZ) clip[2] = clip[2] + kDepthRaise;

    // NormaliseRaw of the colour bytes as a normal.
    const Float4 rawX = SignedBytes(words.color, 0), rawY = SignedBytes(words.color, 1),
                 rawZ = SignedBytes(words.color, 2);
    const Float4 length = Sqrt4(rawX * rawX + rawY * rawY + rawZ * rawZ);
    const Mask4 none = length == 0.0f;
    const Float4 nx = Select4(none, zero, rawX / length), ny = Select4(none, zero, rawY / length),
                 nz = Select4(none, zero, rawZ / length);

    // Illuminate, or the colour bytes as they are.
    Float4 color[4];
    if constexpr (kLit) {
      color[0] = Float4{} + lights.ambient[0];
      color[1] = Float4{} + lights.ambient[1];
      color[2] = Float4{} + lights.ambient[2];
      color[3] = Float4{} + 1.0f;
      for (uint32_t i = 0; i < lights.count; ++i) {
        const Light &light = lights.lights[i];
        Float4 d = nx * light.ModelDirection[0] + ny * light.ModelDirection[1] +
                   nz * light.ModelDirection[2];
        d = d < 0.0f ? zero : d;
        color[0] += d * light.color[0];
        color[1] += d * light.color[1];
        color[2] += d * light.color[2];
      }
    } else {
      for (int c = 0; c < 4; ++c) color[c] = UnsignedBytes(words.color, c) / 255.0f;
    }

    // Back into the four records.
    Float4 record[4];
    Transpose4(clip[0], clip[1], clip[2], clip[3], record);
    for (int k = 0; k < 4; ++k) Store4(&vertices[k].x, record[k]);
    const Int4 bytes = ReverseBytes(words.color);
    Transpose4(HighHalves(words.st), LowHalves(words.st), std::bit_cast<Float4>(bytes), nx, record);
    for (int k = 0; k < 4; ++k) Store4(&vertices[k].s, record[k]);
    Transpose4(color[0], color[1], color[2], color[3], record);
    for (int k = 0; k < 4; ++k) {
      Store4(&vertices[k].r, record[k]);
      vertices[k].ny = ny[k];
      vertices[k].flag = static_cast<uint16_t>(words.zf[k]);
    }
  }
}

}  // namespace

uint32_t LoadWholeGroups(const uint8_t *run, SpVertex *vertices, uint32_t count, ClipAdjust adjust,
                         const LightSet *lights) {
  const uint32_t groups = count / 4;
  if (groups == 0) return 0;
  const auto load = [&]<ClipAdjust kAdjust>() {
    if (lights != nullptr) {
      LoadGroups<kAdjust, true>(run, vertices, groups, *lights);
    } else {
      LoadGroups<kAdjust, false>(run, vertices, groups, LightSet{});
    }
  };
  switch (adjust) {
    case ClipAdjust::None: load.operator()<ClipAdjust::None>(); break;
    case ClipAdjust::NegateY: load.operator()<ClipAdjust::NegateY>(); break;
    case ClipAdjust::RaiseZ: load.operator()<ClipAdjust::RaiseZ>(); break;
  }
  return 4 * groups;
}

}  // namespace kova::geometry
