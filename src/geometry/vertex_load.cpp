// G_VTX: vertices from RDRAM into the vertex buffer, transformed to clip
// space, lit or coloured, with optional texture generation.
#include <algorithm>
#include <cstring>

#include "core/engine_api.h"
#include "core/memory.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"

namespace kova::geometry {

namespace {

struct VertexFormat {
  bool colorIndexed;  // family 5: 12-byte vertices, colour from a table
  ClipAdjust adjust;
};

constexpr VertexFormat kStandard = {false, ClipAdjust::None};

// The host's words of a run of 16-byte vertices that lies whole and
// word-aligned inside RDRAM: each vertex is the four console words x y,
// z flag, s t and the colour. Null for any other run, whose fields are read
// one by one, each address masked on its own.
const uint8_t *WholeVertexRun(uint32_t address, uint32_t count) {
  const mem::View rdram = mem::Rdram();
  const uint64_t end = uint64_t{address} + 16 * uint64_t{count};
  if (rdram.base == nullptr || (address & 3) != 0 || end > rdram.size ||
      end > uint64_t{mem::kRdramMask} + 1) {
    return nullptr;
  }
  return rdram.base + address;
}

// Byte 7 indexes the colour table; the flag is left as it was.
void ReadColorIndexed(SpVertex &v, uint32_t a) {
  v.s = ReadSignedHalf(a + 8);
  v.t = ReadSignedHalf(a + 10);
  const uint32_t color = rs.vertices.VertexColorBase + mem::Rdram8(a + 7);
  for (uint32_t i = 0; i < 4; ++i) v.color[i] = mem::Rdram8(color + i);
}

// Spherical mapping from the normal turned by the combined matrix. A normal
// that vanishes under the matrix has no direction: it maps to the centre.
void GenerateTexture(SpVertex &v) {
  const Vec3 t = TransformDirection(rs.matrices.CombinedMatrix, RawNormal(v));
  v.nx = t.x;
  v.ny = t.y;
  const float length = Length(t);
  if (length == 0.0f) {
    v.s = 0.5f;
    v.t = 0.5f;
    return;
  }
  v.s = 0.5f * t.x / length + 0.5f;
  v.t = 0.5f - 0.5f * t.y / length;
}

// Stage one of a load: each vertex's raw fields, its model-space position
// parked in x, y and z until the transform. `run` is WholeVertexRun's
// pointer to the vertices at address, or null.
void ReadRun(const uint8_t *run, uint32_t address, uint32_t start, uint32_t loaded,
             bool colorIndexed) {
  SpVertex *vertices = rs.vertices.VertexBuffer + start;
  if (run != nullptr) {
    for (uint32_t k = 0; k < loaded; ++k, run += 16) {
      SpVertex &v = vertices[k];
      // The four words x y, z flag, s t and colour: their high and low
      // halves, signed, as floats four at a time.
      Int4 words;
      std::memcpy(&words, run, sizeof words);
      const Float4 high = HighHalves(words);
      const Float4 low = LowHalves(words);
      v.x = high[0];
      v.y = low[0];
      v.z = high[1];
      v.flag = static_cast<uint16_t>(words[1]);
      v.s = high[2];
      v.t = low[2];
      // The colour bytes in console order: the native word reversed.
      const uint32_t bytes = __builtin_bswap32(static_cast<uint32_t>(words[3]));
      std::memcpy(v.color, &bytes, 4);
    }
    return;
  }
  const uint32_t stride = colorIndexed ? 12 : 16;
  for (uint32_t k = 0; k < loaded; ++k) {
    SpVertex &v = vertices[k];
    const uint32_t a = address + stride * k;
    v.x = ReadSignedHalf(a);
    v.y = ReadSignedHalf(a + 2);
    v.z = ReadSignedHalf(a + 4);
    if (colorIndexed) {
      ReadColorIndexed(v, a);
    } else {
      ReadStandardFields(v, a);
    }
  }
}

// Stage two: the unit normal and the colour, lit or as read.
void ColorRun(SpVertex *vertices, uint32_t loaded) {
  if (rs.vertices.GeometryMode & kGeometryLighting) {
    const LightSet lights = CurrentLights();
    for (uint32_t k = 0; k < loaded; ++k) NormalAndColor(vertices[k], &lights);
  } else {
    for (uint32_t k = 0; k < loaded; ++k) NormalAndColor(vertices[k], nullptr);
  }
}

Float4 MatrixRow(const Matrix4 &m, int row) { return Load4(m.m + 4 * row); }

// Stage three: the parked position into clip space by the combined matrix,
// the family's adjustment after it, each lane computed as TransformPoint
// computes it: ((x a0 + y a4) + z a8) + a12. Under fog the shade alpha
// becomes the fog factor of the depth before the adjustment.
template <ClipAdjust kAdjust, bool kFogged>
void TransformRun(SpVertex *vertices, uint32_t loaded) {
  const Matrix4 &m = rs.matrices.CombinedMatrix;
  const Float4 r0 = MatrixRow(m, 0), r1 = MatrixRow(m, 1), r2 = MatrixRow(m, 2),
               r3 = MatrixRow(m, 3);
  const FogSet fog = kFogged ? CurrentFog() : FogSet{};
  for (uint32_t k = 0; k < loaded; ++k) {
    SpVertex &v = vertices[k];
    const Float4 p = v.x * r0 + v.y * r1 + v.z * r2 + r3;
    Float4 clip = p;
    if constexpr (kAdjust == ClipAdjust::NegateY) clip[1] = -p[1];
    if constexpr (kAdjust == ClipAdjust::RaiseZ) clip[2] = p[2] + kDepthRaise;
    Store4(&v.x, clip);
    if constexpr (kFogged) ApplyFog(v, fog, p[2], p[3]);
  }
}

template <ClipAdjust kAdjust>
void TransformRun(SpVertex *vertices, uint32_t loaded) {
  if (CurrentFog().on) {
    TransformRun<kAdjust, true>(vertices, loaded);
  } else {
    TransformRun<kAdjust, false>(vertices, loaded);
  }
}

// Entries start onwards from the vertices at address, stage by stage: each
// stage's loop decides its branches once for the run, not once a vertex.
void LoadRun(uint32_t address, uint32_t start, uint32_t loaded, VertexFormat format) {
  const bool generate = !format.colorIndexed && (rs.vertices.GeometryMode & kGeometryTextureGen);
  // The common load goes four vertices at a time; the stages take the rest.
  const uint8_t *run = format.colorIndexed ? nullptr : WholeVertexRun(address, loaded);
  if (run != nullptr && !generate && !CurrentFog().on) {
    const bool lit = rs.vertices.GeometryMode & kGeometryLighting;
    const LightSet lights = lit ? CurrentLights() : LightSet{};
    const uint32_t done = LoadWholeGroups(run, rs.vertices.VertexBuffer + start, loaded,
                                          format.adjust, lit ? &lights : nullptr);
    if (done == loaded) return;
    run += 16 * done;
    address += 16 * done;
    start += done;
    loaded -= done;
  }
  ReadRun(run, address, start, loaded, format.colorIndexed);
  SpVertex *vertices = rs.vertices.VertexBuffer + start;
  ColorRun(vertices, loaded);
  switch (format.adjust) {
    case ClipAdjust::None: TransformRun<ClipAdjust::None>(vertices, loaded); break;
    case ClipAdjust::NegateY: TransformRun<ClipAdjust::NegateY>(vertices, loaded); break;
    case ClipAdjust::RaiseZ: TransformRun<ClipAdjust::RaiseZ>(vertices, loaded); break;
  }
  if (generate) {
    for (uint32_t k = 0; k < loaded; ++k) GenerateTexture(vertices[k]);
  }
}

void LoadVertices(uint32_t address, int32_t first, uint32_t count, VertexFormat format) {
  if (count == 0 || first < 0) return;
  EnsureCombined();
  const uint32_t start = static_cast<uint32_t>(first);
  if (start >= kVertexBufferSize) return;
  const uint32_t loaded = std::min(count, kVertexBufferSize - start);
  CountWork(WorkKind::Vertex, loaded);
  LoadRun(address, start, loaded, format);
}

uint32_t VertexAddress() { return ResolveSegment(rs.engine.w1); }

}  // namespace

void ReadStandardFields(SpVertex &v, uint32_t a) {
  v.flag = mem::Rdram16(a + 6);
  v.s = ReadSignedHalf(a + 8);
  v.t = ReadSignedHalf(a + 10);
  for (uint32_t i = 0; i < 4; ++i) v.color[i] = mem::Rdram8(a + 12 + i);
}

void NormalAndColor(SpVertex &v) {
  if (rs.vertices.GeometryMode & kGeometryLighting) {
    const LightSet lights = CurrentLights();
    NormalAndColor(v, &lights);
  } else {
    NormalAndColor(v, nullptr);
  }
}

void LoadVertices_Family0() {
  const uint32_t w0 = rs.engine.w0;
  LoadVertices(VertexAddress(), (w0 >> 16) & 0xF, ((w0 >> 20) & 0xF) + 1, kStandard);
}

void LoadVertices_Family1() {
  const uint32_t w0 = rs.engine.w0;
  LoadVertices(VertexAddress(), (w0 >> 17) & 0x7F, ((w0 & 0xFFFF) + 1) >> 10, kStandard);
}

void LoadVertices_Family2() {
  const uint32_t w0 = rs.engine.w0;
  LoadVertices(VertexAddress(), ((w0 >> 16) & 0xFF) / 5, ((w0 & 0xFFFF) + 1) / 528, kStandard);
}

void LoadVertices_Family3() {
  const uint32_t w0 = rs.engine.w0;
  LoadVertices(VertexAddress(), (w0 >> 17) & 0x7F, ((w0 & 0xFFFF) + 1) >> 10,
               {false, ClipAdjust::NegateY});
}

// The command gives the end index; a count beyond it loads nothing.
void LoadVertices_Family4() {
  const uint32_t w0 = rs.engine.w0;
  const uint32_t count = (w0 >> 12) & 0xFF;
  const auto first = static_cast<int32_t>((w0 >> 1) & 0x7F) - static_cast<int32_t>(count);
  LoadVertices(VertexAddress(), first, count, {false, ClipAdjust::RaiseZ});
}

void LoadVertices_Family5() {
  const uint32_t w0 = rs.engine.w0;
  LoadVertices(VertexAddress(), (w0 >> 16) & 0xF, ((w0 >> 20) & 0xF) + 1, {true, ClipAdjust::None});
}

void SetVertexColorBase() { rs.vertices.VertexColorBase = ResolveSegment(rs.engine.w1); }

}  // namespace kova::geometry
