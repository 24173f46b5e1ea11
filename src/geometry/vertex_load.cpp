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

enum class ClipAdjust { None, NegateY, RaiseZ };

struct VertexFormat {
  bool colourIndexed;  // family 5: 12-byte vertices, colour from a table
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

uint32_t HostWord(const uint8_t *p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

float High16(uint32_t word) { return static_cast<float>(static_cast<int16_t>(word >> 16)); }
float Low16(uint32_t word) { return static_cast<float>(static_cast<int16_t>(word & 0xFFFF)); }

// Byte 7 indexes the colour table; the flag is left as it was.
void ReadColourIndexed(SpVertex &v, uint32_t a) {
  v.s = ReadSignedHalf(a + 8);
  v.t = ReadSignedHalf(a + 10);
  const uint32_t colour = rs.vertices.VertexColorBase + mem::Rdram8(a + 7);
  for (uint32_t i = 0; i < 4; ++i) v.color[i] = mem::Rdram8(colour + i);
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

// Entries start onwards from the vertices at address. A run loaded under
// fog has a form of its own, so that loading without fog, the usual case,
// does no work for it; each form is compiled as a function of its own.
template <bool kFogged>
[[gnu::noinline]] void LoadRun(uint32_t address, uint32_t start, uint32_t loaded,
                               VertexFormat format) {
  const uint32_t stride = format.colourIndexed ? 12 : 16;
  const bool generate = !format.colourIndexed && (rs.vertices.GeometryMode & kGeometryTextureGen);
  const Matrix4 &m = rs.matrices.CombinedMatrix;
  const uint8_t *run = format.colourIndexed ? nullptr : WholeVertexRun(address, loaded);
  const bool lighting = rs.vertices.GeometryMode & kGeometryLighting;
  const LightSet lights = lighting ? CurrentLights() : LightSet{};
  const FogSet fog = kFogged ? CurrentFog() : FogSet{};
  for (uint32_t k = 0; k < loaded; ++k) {
    SpVertex &v = rs.vertices.VertexBuffer[start + k];
    const uint32_t a = address + stride * k;
    uint32_t words[4] = {};
    if (run != nullptr) {
      for (uint32_t i = 0; i < 4; ++i) words[i] = HostWord(run + 16 * k + 4 * i);
    }
    const Vec3 position =
        run != nullptr ? Vec3{High16(words[0]), Low16(words[0]), High16(words[1])}
                       : Vec3{ReadSignedHalf(a), ReadSignedHalf(a + 2), ReadSignedHalf(a + 4)};
    const Vec4 p = TransformPoint(m, position);
    v.x = p.x;
    v.y = format.adjust == ClipAdjust::NegateY ? -p.y : p.y;
    v.z = format.adjust == ClipAdjust::RaiseZ ? p.z + kDepthRaise : p.z;
    v.w = p.w;
    if (run != nullptr) {
      v.flag = static_cast<uint16_t>(words[1]);
      v.s = High16(words[2]);
      v.t = Low16(words[2]);
      for (uint32_t i = 0; i < 4; ++i) v.color[i] = static_cast<uint8_t>(words[3] >> (24 - 8 * i));
    } else if (format.colourIndexed) {
      ReadColourIndexed(v, a);
    } else {
      ReadStandardFields(v, a);
    }
    NormalAndColour(v, lighting ? &lights : nullptr);
    if constexpr (kFogged) ApplyFog(v, fog, p.z, p.w);
    if (generate) GenerateTexture(v);
  }
}

void LoadVertices(uint32_t address, int32_t first, uint32_t count, VertexFormat format) {
  if (count == 0 || first < 0) return;
  EnsureCombined();
  const uint32_t start = static_cast<uint32_t>(first);
  if (start >= kVertexBufferSize) return;
  const uint32_t loaded = std::min(count, kVertexBufferSize - start);
  CountVertices(loaded);
  if (CurrentFog().on) {
    LoadRun<true>(address, start, loaded, format);
  } else {
    LoadRun<false>(address, start, loaded, format);
  }
}

uint32_t VertexAddress() { return ResolveSegment(rs.engine.w1); }

}  // namespace

void ReadStandardFields(SpVertex &v, uint32_t a) {
  v.flag = mem::Rdram16(a + 6);
  v.s = ReadSignedHalf(a + 8);
  v.t = ReadSignedHalf(a + 10);
  for (uint32_t i = 0; i < 4; ++i) v.color[i] = mem::Rdram8(a + 12 + i);
}

void NormalAndColour(SpVertex &v) {
  if (rs.vertices.GeometryMode & kGeometryLighting) {
    const LightSet lights = CurrentLights();
    NormalAndColour(v, &lights);
  } else {
    NormalAndColour(v, nullptr);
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
