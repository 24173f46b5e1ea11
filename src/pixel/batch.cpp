// Triangle commands only queue indices; the batch is drawn here when the
// engine's policy says so. Colours are built on the processor from the shade
// and the constant colours; the texture modulates them in OpenGL.
#include "pixel/batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "backend/backend.h"
#include "capture/capture.h"
#include "core/engine_api.h"
#include "core/float4.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "core/version.h"
#include "framebuffer/render_targets.h"
#include "pixel/blender.h"
#include "pixel/combiner.h"
#include "pixel/drawn_area.h"
#include "platform/platform.h"
#include "texture/cache.h"

namespace kova::pixel {

namespace {

// Render-target slots that draw triangles: those below the scratch slot,
// which is only copied into.
constexpr int32_t kDrawnSlots = kScratchSlot;

// Texture factors of the flag words and their TexMode bits.
struct TexModeBit {
  uint32_t flag;
  uint32_t bit;
};
constexpr TexModeBit kColorTexModes[] = {
    {UseT0, texmode::UseT0},
    {UseT0Iv, texmode::UseT0Iv},
    {UseMT0Alpha, texmode::UseMT0Alpha},
    {UseMT0AlphaIv, texmode::UseMT0AlphaIv},
    {UseT1, texmode::UseT1},
    {UseT1Iv, texmode::UseT1Iv},
    {UseMT1Alpha, texmode::UseMT1Alpha},
    {UseMT1AlphaIv, texmode::UseMT1AlphaIv},
};
// Bit 5 of an alpha word is texture 1's inverse alpha; the decode never sets it.
constexpr TexModeBit kAlphaTexModes[] = {
    {UseT0Alpha, texmode::UseT0Alpha},
    {UseT0AlphaIv, texmode::UseT0AlphaIv},
    {UseT1Alpha, texmode::UseT1Alpha},
    {UseT1AlphaIv, texmode::UseT1AlphaIv},
};

// The copy mode draws the texture alone, whatever the combiner holds.
constexpr CombinerResult kCopyModeResult{1, UseT0, UseT0Alpha, 0, 0};

// The blender's first cycle (w & 0xCCCC) that mixes the fog colour into the
// combiner's colour by shade alpha, fog x a_shade + in x 1ma: what OpenGL's
// linear fog does with the shade alpha as the fog coordinate.
constexpr uint32_t kBlenderCycleOne = 0xCCCC;
constexpr uint32_t kFogByShadeAlpha = 0xC800;
constexpr GLfloat kNoFogColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Constant factors of one pass, from the primitive and environment colours.
struct PassFactors {
  float colorProduct[3];
  float colorInverseProduct[3];
  float alphaProduct;
  float alphaInverseProduct;
  bool colorInverse;
  bool alphaInverse;
};

void Scale3(float *values, const float *by) {
  for (int c = 0; c < 3; ++c) values[c] *= by[c];
}
void Scale3(float *values, float by) {
  for (int c = 0; c < 3; ++c) values[c] *= by;
}

PassFactors FactorsOf(uint32_t colorFlags, uint32_t alphaFlags) {
  const float *prim = rs.rdp.PrimColor.components;
  const float *env = rs.rdp.EnvColor.components;
  PassFactors factors = {{1, 1, 1}, {1, 1, 1}, 1, 1, false, false};
  float *product = factors.colorProduct;
  float *inverse = factors.colorInverseProduct;
  if (colorFlags & UsePrim) Scale3(product, prim);
  if (colorFlags & UseEnv) Scale3(product, env);
  if (colorFlags & UseMPrimAlpha) Scale3(product, prim[3]);
  if (colorFlags & UseMEnvAlpha) Scale3(product, env[3]);
  if (colorFlags & UsePrimIv) std::copy(prim, prim + 3, inverse);
  if (colorFlags & UseEnvIv) Scale3(inverse, env);
  if (colorFlags & UseMPrimAlphaIv) Scale3(inverse, prim[3]);
  if (colorFlags & UseMEnvAlphaIv) Scale3(inverse, env[3]);
  if (alphaFlags & UsePrimAlpha) factors.alphaProduct = prim[3];
  if (alphaFlags & UseEnvAlpha) factors.alphaProduct *= env[3];
  if (alphaFlags & UsePrimAlphaIv) factors.alphaInverseProduct *= prim[3];
  if (alphaFlags & UseEnvAlphaIv) factors.alphaInverseProduct *= env[3];
  factors.colorInverse = colorFlags & kColorInverseFlags;
  factors.alphaInverse = alphaFlags & kAlphaInverseFlags;
  return factors;
}

// Entries outside the vertex buffer never reach the batch; a stale index
// written by other means still reads a real entry.
uint32_t BoundedIndex(uint32_t index) { return index < kVertexBufferSize ? index : 0; }
const SpVertex &VertexOf(uint32_t index) { return rs.vertices.VertexBuffer[BoundedIndex(index)]; }

// The range of entries a batch draws.
struct EntryRange {
  uint32_t low;
  uint32_t high;
};

// Copies the first count entries into the drawn indices, each bounded to the
// vertex buffer, and returns the lowest and the highest. Eight entries a
// step, as one vector each: a flush holds up to 255 of them.
EntryRange CopyBoundedIndices(int32_t count) {
  using Entries = uint16_t __attribute__((vector_size(16)));
  constexpr int32_t kLanes = sizeof(Entries) / sizeof(uint16_t);
  const uint16_t *from = rs.batch.index;
  uint16_t *to = rt.batch.VertexArrays.indices;
  const Entries limit = Entries{} + kVertexBufferSize;
  Entries low = Entries{} + UINT16_MAX, high = Entries{};
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Entries entries;
    std::memcpy(&entries, from + i, sizeof entries);
    entries = entries < limit ? entries : Entries{};
    std::memcpy(to + i, &entries, sizeof entries);
    low = entries < low ? entries : low;
    high = entries > high ? entries : high;
  }
  EntryRange range = {UINT16_MAX, 0};
  for (int32_t lane = 0; lane < kLanes; ++lane) {
    range.low = std::min<uint32_t>(range.low, low[lane]);
    range.high = std::max<uint32_t>(range.high, high[lane]);
  }
  for (; i < count; ++i) {
    const uint32_t index = BoundedIndex(from[i]);
    to[i] = static_cast<uint16_t>(index);
    range.low = std::min(range.low, index);
    range.high = std::max(range.high, index);
  }
  return range;
}

// Entries to draw: whole triangles within the batch.
int32_t DrawnCount() {
  const int32_t count = std::clamp(rs.batch.count, 0, kBatchCapacity);
  return count - count % 3;
}

// Which of a vertex's shade values a pass's colour takes, worked out once a
// pass rather than for every vertex.
struct ShadeUse {
  bool color;         // shade colour
  bool alphaInColor;  // colour times shade alpha
  bool colorInverse;  // inverse of the shade colour
  bool alphaInColorInverse;
  bool alpha;  // shade alpha; a lit vertex's alpha is the lighting's, not the game's
  bool alphaInverse;
  bool plain;  // colour and alpha alone, no inverse: the common case
};

ShadeUse ShadeUseOf(uint32_t colorFlags, uint32_t alphaFlags, const PassFactors &factors,
                    bool lit) {
  ShadeUse use = {(colorFlags & UseShade) != 0,
                  (colorFlags & UseMShadeAlpha) != 0,
                  (colorFlags & UseShadeIv) != 0,
                  (colorFlags & UseMShadeAlphaIv) != 0,
                  (alphaFlags & UseShadeAlpha) != 0 && !lit,
                  (alphaFlags & UseShadeAlphaIv) != 0 && !lit,
                  false};
  use.plain = !factors.colorInverse && !factors.alphaInverse && !use.alphaInColor &&
              !use.colorInverse && !use.alphaInColorInverse;
  return use;
}

// A vertex's colour for a pass that is not plain; FillRecord does the plain
// case, the same steps with everything else left out.
[[gnu::always_inline]] inline void ComputeColor(const SpVertex &vertex, const PassFactors &factors,
                                                const ShadeUse &use, float *color) {
  const float *product = factors.colorProduct;
  const float *inverseProduct = factors.colorInverseProduct;
  const float shade[3] = {vertex.r, vertex.g, vertex.b};
  float shaded[3] = {product[0], product[1], product[2]};
  float inverse[3] = {inverseProduct[0], inverseProduct[1], inverseProduct[2]};
  if (use.color) Scale3(shaded, shade);
  if (use.alphaInColor) Scale3(shaded, vertex.a);
  if (use.colorInverse) Scale3(inverse, shade);
  if (use.alphaInColorInverse) Scale3(inverse, vertex.a);
  float alpha = factors.alphaProduct;
  float alphaInverse = factors.alphaInverseProduct;
  if (use.alpha) alpha *= vertex.a;
  if (use.alphaInverse) alphaInverse *= vertex.a;
  for (int c = 0; c < 3; ++c) {
    color[c] = factors.colorInverse ? (1.0f - inverse[c]) * shaded[c] : shaded[c];
  }
  color[3] = factors.alphaInverse ? (1.0f - alphaInverse) * alpha : alpha;
}

// Dividing by a power of two is multiplying by its reciprocal, which is
// exact: the same result without a division's wait. Other divisors (a merged
// texture's repeat count) divide.
struct Divisor {
  float value;
  float reciprocal;
  bool exact;
};

Divisor DivisorOf(float value) {
  int exponent = 0;
  return {value, 1.0f / value, std::frexp(value, &exponent) == 0.5f};
}

float Divide(float value, const Divisor &divisor) {
  return divisor.exact ? value * divisor.reciprocal : value / divisor.value;
}

// What turns a vertex's s and t into OpenGL coordinates for one pass: the
// factors of the tiles the texture cache chose, and the divisors of the
// texture it bound.
struct TextureMapping {
  CoordScale scaleS;
  CoordScale scaleT;
  float uls;
  float ult;
  Divisor divisorS;
  Divisor divisorT;
  bool generated;  // coordinates already 0 to 1
  // The same steps for s and t at once, in lanes 0 and 1.
  Float4 scale;
  Float4 origin;
  Float4 factor;
  Float4 reciprocal;
  Float4 divisor;
  Mask4 exact;
};

TextureMapping MappingOfPass() {
  const TextureState &textures = rs.textures;
  const uint32_t tile = static_cast<uint32_t>(textures.CurrentTileIndex);
  const uint32_t tileS = (tile + textures.CoordTileS) & 7;
  const uint32_t tileT = (tile + textures.CoordTileT) & 7;
  TextureMapping m = {textures.TileCoordScale[tileS],
                      textures.TileCoordScale[tileT],
                      static_cast<float>(textures.Tiles[tileS].uls),
                      static_cast<float>(textures.Tiles[tileT].ult),
                      DivisorOf(textures.CoordDivisorS),
                      DivisorOf(textures.CoordDivisorT),
                      (rs.vertices.GeometryMode & kGeometryTextureGen) != 0,
                      {},
                      {},
                      {},
                      {},
                      {},
                      {}};
  m.scale = Float4{m.scaleS.scaleS, m.scaleT.scaleT, 0.0f, 0.0f};
  m.origin = Float4{m.uls, m.ult, 0.0f, 0.0f};
  m.factor = Float4{m.scaleS.widthFactor, m.scaleT.heightFactor, 0.0f, 0.0f};
  m.reciprocal = Float4{m.divisorS.reciprocal, m.divisorT.reciprocal, 0.0f, 0.0f};
  m.divisor = Float4{m.divisorS.value, m.divisorT.value, 1.0f, 1.0f};
  m.exact = Mask4{m.divisorS.exact, m.divisorT.exact, 0, 0};
  return m;
}

// Whether a textured pass takes s and t from the triangle commands rather
// than from the vertices. Then every entry draws a record of its own.
bool CoordinatesPerEntry(const TextureMapping &mapping) {
  const FamilyTraits &traits = rs.engine.Traits;
  return mapping.generated ? traits.GeneratedCoordsPerTriangle : traits.TrianglesCarryCoords;
}

// Inlined into every form of the pass: called, it costs every vertex a
// call.
template <bool kGenerated>
[[gnu::always_inline]] inline void MapVertex(const TextureMapping &mapping, const SpVertex &vertex,
                                             float *st) {
  if constexpr (kGenerated) {
    st[0] = vertex.s;
    st[1] = vertex.t;
  } else {
    // Divide's steps in two lanes: s by the S tile, t by the T tile.
    const Float4 coords = {vertex.s, vertex.t, 0.0f, 0.0f};
    const Float4 scaled = mapping.factor * (mapping.scale * coords - mapping.origin);
    const Float4 mapped =
        Select4(mapping.exact, scaled * mapping.reciprocal, scaled / mapping.divisor);
    st[0] = mapped[0];
    st[1] = mapped[1];
  }
}

void MapEntry(const TextureMapping &mapping, int32_t entry, float *st) {
  const TriangleBatch &batch = rs.batch;
  if (mapping.generated) {
    st[0] = batch.s[entry];
    st[1] = batch.t[entry];
  } else {
    st[0] = Divide(mapping.scaleS.widthFactor * (mapping.scaleS.scaleS * batch.s[entry]),
                   mapping.divisorS);
    st[1] = Divide(mapping.scaleT.heightFactor * (mapping.scaleT.scaleT * batch.t[entry]),
                   mapping.divisorT);
  }
}

// What one pass draws with: its colour factors and, when it samples a
// texture, the mapping of its coordinates.
struct Pass {
  PassFactors factors;
  ShadeUse shade;
  const TextureMapping *mapping;  // null: untextured
  // The plain colour as four lanes: the products, and which lanes take the
  // shade (colour in 0 to 2, alpha in 3).
  Float4 plainFactors;
  Mask4 plainShade;
};

// A record's position and colour. The plain colour, four lanes at once, is
// ComputeColor's steps with the inverses left out: the products alone. The
// position widens the box of the pass's positions.
template <bool kPlain>
[[gnu::always_inline]] inline void FillRecord(DrawVertex &record, const SpVertex &vertex,
                                              const Pass &pass, ClipBox &box) {
  const Float4 position = Load4(&vertex.x);
  Store4(record.position, position);
  box.Add(position);
  if constexpr (kPlain) {
    const Float4 factors = pass.plainFactors;
    Store4(record.color, Select4(pass.plainShade, factors * Load4(&vertex.r), factors));
  } else {
    ComputeColor(vertex, pass.factors, pass.shade, record.color);
  }
}

// A fogged draw also gives each record its fog coordinate, the vertex's
// shade alpha on the fog's scale; an unfogged one does no work for fog.
template <bool kFogged>
void FillFog(VertexArrayStore &arrays, uint32_t record, const SpVertex &vertex) {
  if constexpr (kFogged) arrays.fog[record] = vertex.a * kFullFog;
}

// The forms a pass's records take: the plain colour or the general one, and
// texture coordinates none, as loaded (generated) or mapped onto the tile.
// Each form's loop is compiled on its own, deciding nothing per vertex.
enum class Coordinates { None, AsLoaded, Mapped };

template <bool kFogged, bool kPlain, Coordinates kCoordinates>
[[gnu::always_inline]] inline void FillVertexRecord(uint32_t index, const Pass &pass,
                                                    ClipBox &box) {
  const SpVertex &vertex = rs.vertices.VertexBuffer[index];
  VertexArrayStore &arrays = rt.batch.VertexArrays;
  DrawVertex &record = arrays.vertices[index];
  FillRecord<kPlain>(record, vertex, pass, box);
  FillFog<kFogged>(arrays, index, vertex);
  if constexpr (kCoordinates != Coordinates::None) {
    MapVertex<kCoordinates == Coordinates::AsLoaded>(*pass.mapping, vertex, record.texCoord);
  }
}

// Calls fill.template operator()<kPlain, kCoordinates>() for the pass's form.
template <typename Fill>
void WithRecordForm(const Pass &pass, Fill &&fill) {
  const auto coordinates = [&]<bool kPlain>() {
    if (pass.mapping == nullptr) {
      fill.template operator()<kPlain, Coordinates::None>();
    } else if (pass.mapping->generated) {
      fill.template operator()<kPlain, Coordinates::AsLoaded>();
    } else {
      fill.template operator()<kPlain, Coordinates::Mapped>();
    }
  };
  if (pass.shade.plain) {
    coordinates.template operator()<true>();
  } else {
    coordinates.template operator()<false>();
  }
}

// The records of the queued entries' vertices, each computed once, at the
// vertex's own index. Vertices load in runs and triangles use most of a
// run: when the entries' indices lie close together every vertex between the
// lowest and the highest is computed; otherwise each one is stamped with the
// pass so that a vertex shared by several triangles is done once.
template <bool kFogged>
ClipBox FillByVertex(int32_t count, const Pass &pass) {
  BatchRuntime &batch = rt.batch;
  ClipBox box;
  if (count == 0) return box;
  const EntryRange range = CopyBoundedIndices(count);
  if (range.high - range.low < 2 * static_cast<uint32_t>(count)) {
    WithRecordForm(pass, [&]<bool kPlain, Coordinates kCoordinates>() {
      for (uint32_t index = range.low; index <= range.high; ++index) {
        FillVertexRecord<kFogged, kPlain, kCoordinates>(index, pass, box);
      }
    });
    return box;
  }
  if (++batch.Pass == 0) {
    // The stamps have come round: none may pass for the new number.
    std::fill(std::begin(batch.VertexPass), std::end(batch.VertexPass), 0u);
    batch.Pass = 1;
  }
  const uint32_t number = batch.Pass;
  const uint16_t *indices = rt.batch.VertexArrays.indices;
  WithRecordForm(pass, [&]<bool kPlain, Coordinates kCoordinates>() {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t index = indices[i];
      if (batch.VertexPass[index] != number) {
        FillVertexRecord<kFogged, kPlain, kCoordinates>(index, pass, box);
        batch.VertexPass[index] = number;
      }
    }
  });
  return box;
}

// A record per entry, for coordinates the triangle commands carry.
template <bool kFogged>
ClipBox FillByEntry(int32_t count, const Pass &pass) {
  TriangleBatch &batch = rs.batch;
  VertexArrayStore &arrays = rt.batch.VertexArrays;
  ClipBox box;
  for (int32_t i = 0; i < count; ++i) {
    DrawVertex &record = arrays.vertices[i];
    const SpVertex &vertex = VertexOf(batch.index[i]);
    if (pass.shade.plain) {
      FillRecord<true>(record, vertex, pass, box);
    } else {
      FillRecord<false>(record, vertex, pass, box);
    }
    FillFog<kFogged>(arrays, static_cast<uint32_t>(i), vertex);
    MapEntry(*pass.mapping, i, record.texCoord);
    arrays.indices[i] = static_cast<uint16_t>(i);
  }
  // Records below count now hold entries; the next pass by vertex has a new
  // number, so no stamp claims them.
  return box;
}

// Binds the pass's texture when it samples one; true when it does. A
// texture that cannot be bound leaves the previous one in use.
bool BindPassTexture(uint32_t colorFlags, uint32_t alphaFlags) {
  if (((colorFlags | alphaFlags) & kTextureFlags) == 0) {
    backend::SetCapability(kCapTexture2D, false);
    return false;
  }
  texture::BindTileTextureFor(TexModeFromFlags(colorFlags, alphaFlags),
                              rs.textures.CurrentTileIndex);
  backend::SetCapability(kCapTexture2D, true);
  backend::SetClientArray(kArrayTexCoord, true);
  return true;
}

// One pass; a fogged pass is drawn by a form of its own, so that drawing
// without fog runs as it did before fog was drawn.
template <bool kFogged>
void DrawPass(int32_t count, uint32_t colorFlags, uint32_t alphaFlags) {
  const bool textured = BindPassTexture(colorFlags, alphaFlags);
  TextureMapping mapping;
  if (textured) mapping = MappingOfPass();
  const PassFactors factors = FactorsOf(colorFlags, alphaFlags);
  const bool lit = (rs.vertices.GeometryMode & kGeometryLighting) != 0;
  const ShadeUse shade = ShadeUseOf(colorFlags, alphaFlags, factors, lit);
  const float *product = factors.colorProduct;
  const Pass pass = {factors,
                     shade,
                     textured ? &mapping : nullptr,
                     {product[0], product[1], product[2], factors.alphaProduct},
                     {shade.color, shade.color, shade.color, shade.alpha}};

  const ClipBox box = textured && CoordinatesPerEntry(mapping) ? FillByEntry<kFogged>(count, pass)
                                                               : FillByVertex<kFogged>(count, pass);
  CountTrianglePass(box, count);
  // A frame exported as a world keeps the pass as drawn; otherwise one test.
  if (capture::RecordingWorld()) capture::RecordWorldPass(count, textured);
  framebuffer::BeforeDrawing();
  backend::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, rt.batch.VertexArrays.indices);
}

// Once in the library's life the log hears that fog is not drawn.
void ReportNoFogCoordinates() {
  if (rt.batch.FogUnsupportedReported) return;
  rt.batch.FogUnsupportedReported = 1;
  const std::string notice = std::string(kProductName) +
                             ": fog emulation is on, but this OpenGL has no fog coordinates "
                             "(OpenGL 1.4 or GL_EXT_fog_coord): fog is not drawn";
  platform::LogNotice(notice.c_str());
}

// Whether the queued triangles are drawn with fog, the user's option being
// on: G_FOG is set, the cycle type has a blender (one- or two-cycle) whose
// first cycle mixes the fog colour in by shade alpha, and this OpenGL has
// fog coordinates.
bool FogDrawn() {
  if ((rs.vertices.GeometryMode & kGeometryFog) == 0 || rs.rdp.CycleType > kTwoCycle) {
    return false;
  }
  const uint32_t blender = rs.rdp.OtherModeL >> kBlenderWordShift;
  if ((blender & kBlenderCycleOne) != kFogByShadeAlpha) return false;
  if (!backend::HasFogCoordinates()) {
    ReportNoFogCoordinates();
    return false;
  }
  return true;
}

// Linear fog from coordinate 0 (the colour as drawn) to kFullFog (the fog
// colour alone), read from each record's fog coordinate.
void BeginFog() {
  backend::SetLinearFog(0.0f, kFullFog, rs.rdp.FogColor.components);
  backend::SetClientArray(kArrayFogCoord, true);
  backend::SetCapability(kCapFog, true);
}

// Fog is on only while a fogged batch draws: rectangles, backgrounds and
// the presentation of a frame never see it.
void EndFog() {
  backend::SetCapability(kCapFog, false);
  backend::SetClientArray(kArrayFogCoord, false);
}

template <bool kFogged>
void DrawPasses(int32_t count, const CombinerResult &result, GLenum source) {
  DrawPass<kFogged>(count, result.ColorFlags1, result.AlphaFlags1);
  if (result.PassCount == 2) {
    // The second product is added to the first, weighted like it. Under fog
    // the fog colour's share came with the first; the second fades by the
    // same factor towards nothing.
    backend::SetBlendFunction(source, GL_ONE);
    if constexpr (kFogged) backend::SetFogColor(kNoFogColor);
    DrawPass<kFogged>(count, result.ColorFlags2, result.AlphaFlags2);
  }
}

// The client-array pointers belong to the context; they are set up with
// every drawn target bound in turn. The game's viewport survives it.
void PrepareVertexArrays() {
  const Box4 viewport = backend::CurrentViewport();
  for (int32_t slot = 0; slot < kDrawnSlots; ++slot) {
    framebuffer::BindRenderTarget(slot);
    SetUpVertexArrays();
  }
  framebuffer::BindRenderTarget(rs.framebuffer.CurrentSlot);
  backend::SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

}  // namespace

uint32_t TexModeFromFlags(uint32_t colorFlags, uint32_t alphaFlags) {
  uint32_t mode = 0;
  for (const TexModeBit &m : kColorTexModes)
    if (colorFlags & m.flag) mode |= m.bit;
  for (const TexModeBit &m : kAlphaTexModes)
    if (alphaFlags & m.flag) mode |= m.bit;
  return mode;
}

void ForgetVertexArrays() { rt.batch.VertexArraysReady = 0; }

void SetUpVertexArrays() {
  const DrawVertex *records = rt.batch.VertexArrays.vertices;
  constexpr GLsizei kStride = sizeof(DrawVertex);
  // The fog coordinates are enabled only while a fogged batch draws.
  backend::SetVertexArrays({kStride, records[0].position, records[0].color, records[0].texCoord,
                            rt.batch.VertexArrays.fog});
  backend::SetClientArray(kArrayVertex, true);
  backend::SetClientArray(kArrayColor, true);
  backend::SetClientArray(kArrayTexCoord, true);
  // Drawing is unlit: no normals are read.
  backend::SetClientArray(kArrayNormal, false);
  rt.batch.VertexArraysReady = 1;
}

void ApplyPassState() {
  const VertexState &vertices = rs.vertices;
  backend::SetPassState(
      {vertices.CullFront != 0, vertices.CullBack != 0, vertices.FlatShading != 0});
}

void DrawBatch(const CombinerResult &result) {
  ApplyPassState();
  const uint32_t cycleType = rs.rdp.CycleType;
  // Fill mode has no blender of its own: it blends as two-cycle.
  ApplyBlender(cycleType < kFillCycle ? cycleType : cycleType & 1);
  const GLenum source = rs.blender.BlendSrc;
  backend::SetBlendFunction(source, rs.blender.BlendDst);
  if (!rt.batch.VertexArraysReady) PrepareVertexArrays();

  const int32_t count = DrawnCount();
  const bool fogged = rs.settings.FogEmulation != 0 && FogDrawn();
  if (fogged) {
    BeginFog();
    DrawPasses<true>(count, result, source);
    EndFog();
  } else {
    DrawPasses<false>(count, result, source);
  }
  backend::SetBlendFunction(source, rs.blender.BlendDst);
}

void FlushTriangles() {
  texture::ClearTexMode();
  uint32_t mode = 0;
  switch (rs.rdp.CycleType) {
    case kOneCycle: mode = 0; break;
    case kCopyCycle: DrawBatch(kCopyModeResult); return;
    default: mode = 1; break;  // two-cycle, and fill decoded as two-cycle
  }
  const CombinerResult result = DecodeCombiner(mode);
  if (result.ColorFlags1 == UseZeroAlpha) return;  // (0 - 0) * 0 + 0: nothing to draw
  DrawBatch(result);
}

void ResetBatch() {
  rs.batch.count = 0;
  ForgetVertexArrays();
}

}  // namespace kova::pixel
