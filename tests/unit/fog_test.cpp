// Fog in the geometry: the fog factor of gSPFogPosition's words, the G_MW_FOG
// word of every family, and the shade alpha of vertices loaded under G_FOG
// with the fog emulation option on or off.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "geometry/vertex.h"
#include "geometry_data.h"
#include "plugin_reset.h"

namespace kova::test {
namespace {

using geometry::FogFactor;
using E = scene::DisplayListEncoder;

// gSPFogPosition(min, max): the multiplier and offset as the console's macro
// computes them, in integers.
struct FogWords {
  float multiplier;
  float offset;
};
FogWords FogPosition(int32_t min, int32_t max) {
  const int32_t span = max - min;
  return {static_cast<float>(static_cast<int16_t>(128000 / span)),
          static_cast<float>(static_cast<int16_t>((500 - min) * 256 / span))};
}

// Clip z / w of a depth on gSPFogPosition's 0 to 1000 scale.
float DepthToClip(float depth) { return depth / 500.0f - 1.0f; }

TEST(FogFactor, FogPositionRunsFromNoneAtMinToFullAtMaxAndClampsOutside) {
  struct Case {
    int32_t min, max;
  };
  // The macro's integer division leaves the offset up to one short, so the
  // ends land within a unit of 0 and 256 (which clamps to 255).
  const Case cases[] = {{0, 1000}, {900, 1000}, {970, 995}, {996, 1000}, {500, 800}};
  for (const Case &c : cases) {
    const FogWords fog = FogPosition(c.min, c.max);
    const auto at = [&](float depth, float w) {
      return FogFactor(DepthToClip(depth) * w, w, fog.multiplier, fog.offset);
    };
    EXPECT_NEAR(at(static_cast<float>(c.min), 1.0f), 0.0f, 1.0f) << c.min << ".." << c.max;
    EXPECT_EQ(at(static_cast<float>(c.max), 1.0f), 255.0f) << c.min << ".." << c.max;
    EXPECT_NEAR(at((c.min + c.max) / 2.0f, 1.0f), 128.0f, 1.5f) << c.min << ".." << c.max;
    // z / w, not z: the same depth at another w gives the same factor.
    EXPECT_NEAR(at((c.min + c.max) / 2.0f, 37.5f), 128.0f, 1.5f) << c.min << ".." << c.max;
    EXPECT_EQ(at(c.min - 20.0f, 1.0f), 0.0f) << c.min << ".." << c.max;
    EXPECT_EQ(at(c.max + 5.0f, 1.0f), 255.0f) << c.min << ".." << c.max;
  }
}

TEST(FogFactor, ZeroMultiplierGivesTheOffsetAtEveryDepthLimitedToTheRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float depths[][2] = {{-1, 1}, {0, 1}, {0.99f, 1}, {5, 0}, {nan, 1}, {inf, 1}};
  for (const auto &d : depths) {
    EXPECT_EQ(FogFactor(d[0], d[1], 0.0f, 100.0f), 100.0f) << d[0] << " / " << d[1];
    EXPECT_EQ(FogFactor(d[0], d[1], 0.0f, -300.0f), 0.0f) << d[0] << " / " << d[1];
    EXPECT_EQ(FogFactor(d[0], d[1], 0.0f, 32767.0f), 255.0f) << d[0] << " / " << d[1];
  }
}

TEST(FogFactor, DepthsThatAreNoNumbersGiveNoFogAndHugeOnesClamp) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    float z, w, multiplier, offset, factor;
  };
  const Case cases[] = {
      {0.5f, 0.0f, 5120, -4812, 0},   // w = 0: the eye's plane
      {-0.5f, -0.0f, 5120, 4812, 0},  // negative zero too
      {nan, 1.0f, 5120, 4812, 0},     // z not a number
      {0.5f, nan, 5120, 4812, 0},     // w not a number
      {inf, 1.0f, 5120, 4812, 0},     // infinite depth
      {1.0f, inf, 5120, 300, 255},    // z / w = 0: the offset alone, limited
      {big, 0.5f, 5120, 0, 0},        // z / w overflows to infinity
      {big, 1.0f, 32767, 0, 255},     // finite depth, the product overflows
      {big, 1.0f, -32768, 0, 0},      // and the other way
      {0.25f, 1.0f, -1024, 300, 44},  // a negative multiplier: fog towards the eye
      {0.5f, 1.0f, 5120, -2500, 60},  // inside the range: not limited
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FogFactor(c.z, c.w, c.multiplier, c.offset), c.factor)
        << c.z << " / " << c.w << " x " << c.multiplier << " + " << c.offset;
  }
}

// G_MW_FOG at index 8 of the word command, in each family and each of its
// word opcodes: the multiplier is w1's signed high half, the offset its low.
TEST(FogWord, EveryFamilyDecodesTheSignedHalves) {
  struct Case {
    int family;
    uint32_t w0;
  };
  const Case cases[] = {
      {0, 0xBC000008}, {1, 0xBC000008}, {2, 0xBC000008}, {2, 0xDB080000},
      {3, 0xBC000008}, {4, 0xDB080000}, {5, 0xBC000008}, {6, 0xBC000008},
      {7, 0xDB080000}, {8, 0xBC080000}, {8, 0xDB080000},
  };
  for (const Case &c : cases) {
    ResetPlugin();
    rs.engine.w0 = c.w0;
    rs.engine.w1 = 0x1400ED44;  // 5120 and -4796
    dlist::FamilyTableFor(c.family)->handlers[c.w0 >> 24]();
    EXPECT_EQ(rs.vertices.FogMultiplier, 5120) << "family " << c.family << std::hex << " " << c.w0;
    EXPECT_EQ(rs.vertices.FogOffset, -4796) << "family " << c.family << std::hex << " " << c.w0;
    rs.engine.w1 = 0x8000007F;
    dlist::FamilyTableFor(c.family)->handlers[c.w0 >> 24]();
    EXPECT_EQ(rs.vertices.FogMultiplier, -32768) << "family " << c.family;
    EXPECT_EQ(rs.vertices.FogOffset, 127) << "family " << c.family;
  }
  // Other indices of the word leave the fog alone.
  ResetPlugin();
  rs.engine.w0 = 0xBC000004;  // G_MW_CLIP
  rs.engine.w1 = 0x1400ED44;
  dlist::FamilyTableFor(0)->handlers[0xBC]();
  EXPECT_EQ(rs.vertices.FogMultiplier, 0);
  EXPECT_EQ(rs.vertices.FogOffset, 0);
}

constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kVerticesAt = 0x30000;
constexpr uint32_t kLightsAt = 0x40000;

// Under identity matrices a vertex's clip z / w is its model z (w = 1):
// z = 0 with multiplier 100 and offset 100 gives the factor 100, z = 1 the
// factor 200; a raised depth (families 4, 7 and 8 add 0.4 after the
// transform) would give 140 and 240.
class FogVertices : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MatrixState &m = rs.matrices;
    for (Matrix4 &slot : m.ModelviewStack) slot = kIdentityMatrix;
    for (Matrix4 &slot : m.MatrixSlots) slot = kIdentityMatrix;
    m.Projection = kIdentityMatrix;
    m.CombinedDirty = 1;
    for (uint32_t k = 0; k < 2; ++k) {
      const int16_t z = static_cast<int16_t>(k);
      scene::PokeVertex(host.rdram, kVerticesAt + 16 * k, {0, 0, z, 0, 0, 0, {10, 20, 30, 51}});
      scene::PokeShortVertex(host.rdram, kVerticesAt + 0x100 + 10 * k, 0, 0, z, {10, 20, 30, 51});
    }
  }

  // Loads entries 0 and 1 with G_FOG set or clear and the words 100, 100.
  void LoadBoth(int family, bool fogBit) {
    E list = List(family, kListAt);
    list.fogfactor(100, 100);
    switch (family) {
      case 4: list.geometrymode(E::G_FOG, fogBit ? E::G_FOG : 0); break;
      case 7: list.uc7_setgeometrymode(E::G_FOG, fogBit ? E::G_FOG : 0); break;
      default:
        if (fogBit) {
          list.setgeometrymode(E::G_FOG);
        } else {
          list.cleargeometrymode(E::G_FOG);
        }
        break;
    }
    if (family == 6) {
      list.vtxappend(2, kVerticesAt + 0x100);
    } else {
      list.vtx(0, 2, kVerticesAt);
    }
    list.enddl();
    RunList(family, kListAt);
  }

  static float Alpha(int entry) { return rs.vertices.VertexBuffer[entry].a; }
};

TEST_F(FogVertices, UnderGFogTheShadeAlphaIsTheFactorFromTheDepthBeforeAnyRaise) {
  WriteCartridgeOption("FogEmulation", "-1");
  for (int family : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    if (family == 5) continue;  // colour-indexed vertices: below
    LoadBoth(family, true);
    EXPECT_FLOAT_EQ(Alpha(0), 100.0f / 255.0f) << "family " << family;
    EXPECT_FLOAT_EQ(Alpha(1), 200.0f / 255.0f) << "family " << family;
    // The colour stays the vertex's.
    EXPECT_FLOAT_EQ(rs.vertices.VertexBuffer[1].g, 20.0f / 255.0f) << "family " << family;
  }
  // Family 5 reads its colours from a table: the alpha is replaced all the same.
  rs.vertices.GeometryMode = kGeometryFog;
  scene::PokeIndexedVertex(host.rdram, kVerticesAt + 0x200, 0, 0, 1, 0);
  List(5, kListAt).fogfactor(100, 100).vtx(0, 1, kVerticesAt + 0x200).enddl();
  RunList(5, kListAt);
  EXPECT_FLOAT_EQ(Alpha(0), 200.0f / 255.0f);
}

TEST_F(FogVertices, WithTheOptionOffOrGFogClearTheAlphaIsTheVertexOwn) {
  for (const char *option : {"0", "-1"}) {
    WriteCartridgeOption("FogEmulation", option);
    const bool fogBit = option[0] == '0';  // the option off with G_FOG set, then on without it
    for (int family : {0, 4, 6, 7}) {
      LoadBoth(family, fogBit);
      EXPECT_FLOAT_EQ(Alpha(0), 51.0f / 255.0f) << "family " << family << " option " << option;
      EXPECT_FLOAT_EQ(Alpha(1), 51.0f / 255.0f) << "family " << family << " option " << option;
    }
  }
}

TEST_F(FogVertices, ALitVertexTakesTheFactorAsItsAlphaToo) {
  WriteCartridgeOption("FogEmulation", "-1");
  scene::PokeLight(host.rdram, kLightsAt, {255, 255, 255}, {0, 0, 127});
  scene::PokeLight(host.rdram, kLightsAt + 16, {0, 0, 0}, {0, 0, 0});
  scene::PokeVertex(host.rdram, kVerticesAt, {0, 0, 1, 0, 0, 0, {0, 0, 127, 255}});
  List(0, kListAt)
      .light(0, kLightsAt)
      .light(1, kLightsAt + 16)
      .numlight(1)
      .setgeometrymode(E::G_LIGHTING | E::G_FOG)
      .fogfactor(100, 100)
      .vtx(0, 1, kVerticesAt)
      .enddl();
  RunList(0, kListAt);
  const SpVertex &v = rs.vertices.VertexBuffer[0];
  EXPECT_FLOAT_EQ(v.r, 1.0f);  // lit
  EXPECT_FLOAT_EQ(v.a, 200.0f / 255.0f);
}

}  // namespace
}  // namespace kova::test
