// Vertex loads, lighting, texture generation and vertex patches.
#include "geometry/vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "geometry/matrix.h"
#include "geometry_data.h"
#include "plugin_reset.h"
#include "vertex_marks.h"

namespace kova::test {
namespace {

// Each test puts vertices, lights or matrices into console memory or the render state, runs
// commands over them and reads the result from rs.vertices.VertexBuffer. Most encode a short
// display list at one fixed address and run it for a given family; the patch tests set the two
// command words themselves and call the family's handler directly. State is global and outlasts a
// run, so a case that follows another in the same test has to mark the buffer or set the dirty
// flags again. Expected numbers are worked out by hand from the input, except where two ways of
// loading are compared with each other.
constexpr uint32_t kListAt = 0x1000;
// The regions lie far enough apart not to overlap: the longest vertex run here, 64 entries of 16
// bytes, takes 0x400 bytes.
constexpr uint32_t kVerticesAt = 0x30000;
constexpr uint32_t kLightsAt = 0x40000;

class VertexPipeline : public EngineTest {
 protected:
  // Identity matrices let a loaded vertex keep its input coordinates, so a test changes just the
  // elements it is about.
  void SetUp() override {
    EngineTest::SetUp();
    for (Matrix4 &m : rs.matrices.ModelviewStack) m = kIdentityMatrix;
    rs.matrices.Projection = kIdentityMatrix;
    // The matrices above are written without a matrix command, so the combined matrix has to be
    // marked stale by hand; the next vertex load then uses the new values.
    rs.matrices.CombinedDirty = 1;
  }

  // Input vertex k at x = k + 1, y = 2, z = 3.
  void WriteNumberedVertices(uint32_t count) {
    // Starting x at 1 gives each input a distinct, non-zero x by which it can be recognised in the
    // buffer.
    for (uint32_t k = 0; k < count; ++k) {
      PokeVertex(host.rdram, kVerticesAt + 16 * k,
                 {static_cast<int16_t>(k + 1), 2, 3, 0, 0, 0, {255, 255, 255, 255}});
    }
  }

  // Runs a single command given as raw words, for encodings the list builder would not produce.
  // The list is rebuilt at the same address on each call.
  void RunOne(int family, uint32_t w0, uint32_t w1) {
    List(family, kListAt).raw(w0, w1).enddl();
    RunList(family, kListAt);
  }
};

// Pairs of buffer entry and input number for a load that puts input k in entry first + k.
// Entries(10, 2) is (10, 0), (11, 1); a count of 0 gives an empty list, meaning that nothing was
// written.
std::vector<std::pair<int, int>> Entries(int first, int count) {
  std::vector<std::pair<int, int>> r;
  for (int k = 0; k < count; ++k) r.emplace_back(first + k, k);
  return r;
}

TEST_F(VertexPipeline, EachFamilyDecodesFirstEntryAndCount) {
  WriteNumberedVertices(64);
  struct Case {
    int family;
    uint32_t w0;
    std::vector<std::pair<int, int>> expected;
  };
  // Family 4 names the end instead of the start: in 0x01020040 the count is 0x20 = 32 and the low
  // byte 0x40 / 2 gives end 32, so first is 32 - 32 = 0. With end 16 first would be negative, and
  // the load is dropped. In families 1 and 3 the first entry is doubled in its byte: 0x14 / 2 =
  // 10.
  const Case cases[] = {
      {0, 0x04F00100, Entries(0, 16)},  // count bits 15, first 0
      {0, 0x040F0010, Entries(15, 1)},  // count bits 0, first 15
      {1, 0x040A043F, Entries(5, 1)},   // (0x043F + 1) >> 10 = 1
      {3, 0x0414081F, Entries(10, 2)},  // first 10, two vertices
      {2, 0x040A020F, Entries(2, 1)},   // 10 / 5, (0x020F + 1) / 528
      {2, 0x04000000, {}},              // count 0
      {4, 0x01020040, Entries(0, 32)},  // count 32, end 32
      {4, 0x01020020, {}},              // count 32, end 16: no room
      {4, 0x01003006, Entries(0, 3)},   // end 3
      {8, 0x04003006, Entries(0, 3)},   // family 8 at 0x04 as well
      {8, 0x01000004, {}},              // count 0
  };
  for (const Case &c : cases) {
    // Without a fresh mark, entries written by the preceding case would count as written by this
    // one.
    MarkVertexBuffer();
    RunOne(c.family, c.w0, kVerticesAt);
    EXPECT_EQ(WrittenInputs(), c.expected) << "family " << c.family << " w0 " << std::hex << c.w0;
  }
}

// The counterpart of the raw words above: each family packs first 6 and count 8 in its own way,
// and its decoder has to undo exactly that.
TEST_F(VertexPipeline, EncoderVertexCommandsLoadWhereTheyName) {
  WriteNumberedVertices(32);
  for (int family : {0, 1, 2, 3, 4, 8}) {
    MarkVertexBuffer();
    List(family, kListAt).vtx(6, 8, kVerticesAt).enddl();
    RunList(family, kListAt);
    EXPECT_EQ(WrittenInputs(), Entries(6, 8)) << "family " << family;
  }
}

TEST_F(VertexPipeline, StandardVertexIsTransformedAndKeepsItsFields) {
  // Scale x by 2 and translate by (10, 20, 30) through the modelview;
  // the projection swaps nothing but doubles w.
  rs.matrices.ModelviewStack[0].m[0] = 2.0f;
  rs.matrices.ModelviewStack[0].m[12] = 10.0f;
  rs.matrices.ModelviewStack[0].m[13] = 20.0f;
  rs.matrices.ModelviewStack[0].m[14] = 30.0f;
  // This element touches w alone: 1 x 2 = 2, and x, y and z are stored without being divided by
  // it. The direct writes take effect because SetUp left the combined matrix marked stale.
  rs.matrices.Projection.m[15] = 2.0f;
  PokeVertex(host.rdram, kVerticesAt, {-3, 4, -5, 0xBEEF, -64, 1000, {51, 102, 204, 255}});
  List(0, kListAt).vtx(0, 1, kVerticesAt).enddl();
  RunList(0, kListAt);
  const SpVertex &v = rs.vertices.VertexBuffer[0];
  // x = -3 x 2 + 10 = 4, y = 4 + 20 = 24, z = -5 + 30 = 25.
  EXPECT_EQ(v.x, 4.0f);
  EXPECT_EQ(v.y, 24.0f);
  EXPECT_EQ(v.z, 25.0f);
  EXPECT_EQ(v.w, 2.0f);
  EXPECT_EQ(v.flag, 0xBEEF);
  // Texture coordinates are stored as the plain signed halves, with no scale applied at load.
  EXPECT_EQ(v.s, -64.0f);
  EXPECT_EQ(v.t, 1000.0f);
  EXPECT_EQ(v.r, 0.2f);
  EXPECT_EQ(v.g, 0.4f);
  EXPECT_EQ(v.b, 0.8f);
  EXPECT_EQ(v.a, 1.0f);
  // The same bytes as a signed normal (51, 102, -52), normalised.
  const float length = std::sqrt(51.0f * 51 + 102 * 102 + 52 * 52);
  // The modelview's doubling of x does not show here: without texture generation the stored normal
  // is the model's own.
  EXPECT_FLOAT_EQ(v.nx, 51 / length);
  EXPECT_FLOAT_EQ(v.ny, 102 / length);
}

// A whole run is loaded four vertices at a time, a single vertex one by
// one: both must give the same numbers to the bit, for every adjustment,
// lit and unlit, whatever the bytes (a zero normal, the extremes of a half).
TEST_F(VertexPipeline, VerticesLoadedFourAtATimeMatchVerticesLoadedOneByOne) {
  constexpr uint32_t kCount = 9;  // two groups of four and one more
  // A fixed seed makes every run use the same numbers, so a mismatch can be reproduced.
  uint32_t seed = 2024;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are dropped.
    return seed >> 8;
  };
  for (uint32_t k = 0; k < kCount; ++k) {
    // Braced initialisers are evaluated from left to right, which ties each field to the same draw
    // on every compiler.
    InputVertex v = {static_cast<int16_t>(next()),
                     static_cast<int16_t>(next()),
                     static_cast<int16_t>(next()),
                     static_cast<uint16_t>(next()),
                     static_cast<int16_t>(next()),
                     static_cast<int16_t>(next()),
                     {static_cast<uint8_t>(next()), static_cast<uint8_t>(next()),
                      static_cast<uint8_t>(next()), static_cast<uint8_t>(next())}};
    // Vertex 1 lies in the first group of four and vertex 6 in the second, so both special inputs
    // go through the grouped path. As a signed byte 0x80 is -128, one step beyond the largest
    // positive 127.
    if (k == 1) v = {INT16_MIN, INT16_MAX, -1, 0xFFFF, INT16_MIN, INT16_MAX, {0, 0, 0, 0}};
    if (k == 6) v.color[0] = v.color[1] = v.color[2] = 0x80;
    PokeVertex(host.rdram, kVerticesAt + 16 * k, v);
  }
  PokeLight(host.rdram, kLightsAt, {200, 10, 90}, {30, -100, 45});
  PokeLight(host.rdram, kLightsAt + 16, {5, 250, 70}, {-120, 3, 60});
  PokeLight(host.rdram, kLightsAt + 32, {51, 40, 33}, {0, 0, 0});
  for (uint32_t i = 0; i < 16; ++i) {
    // The cast to int comes before the subtraction, which would wrap in unsigned arithmetic. The
    // results range over about -27 to 27 here and -8.8 to 8.8 below; most are not exact in binary,
    // so a different order of operations can show in the last bit.
    rs.matrices.ModelviewStack[0].m[i] =
        static_cast<float>(static_cast<int>(next() % 2001) - 1000) / 37.0f;
    rs.matrices.Projection.m[i] =
        static_cast<float>(static_cast<int>(next() % 2001) - 1000) / 113.0f;
  }
  // Comparing the bits tells 0.0 from -0.0 and lets identical NaNs match, neither of which a float
  // comparison does.
  const auto bits = [](float value) {
    uint32_t b;
    std::memcpy(&b, &value, 4);
    return b;
  };
  for (int family : {0, 3, 4}) {  // no adjustment, y negated, z raised
    for (bool lit : {false, true}) {
      rs.vertices.GeometryMode = lit ? kGeometryLighting : 0;
      rs.matrices.CombinedDirty = 1;
      auto together = List(family, kListAt);
      // With two lights counted, slot 2, the one after the last directional light, holds the
      // ambient colour.
      together.numlight(2).light(0, kLightsAt).light(1, kLightsAt + 16).light(2, kLightsAt + 32);
      together.vtx(0, kCount, kVerticesAt).enddl();
      testing::internal::CaptureStdout();  // family 3 traces its light loads
      RunList(family, kListAt);
      // Copied out because the second run writes the same nine entries.
      std::vector<SpVertex> grouped(rs.vertices.VertexBuffer, rs.vertices.VertexBuffer + kCount);
      // Starts at the same address as the first list, so it is built after that one has run. It
      // loads no lights and relies on those the first list left behind.
      auto alone = List(family, kListAt);
      for (uint32_t k = 0; k < kCount; ++k) alone.vtx(k, 1, kVerticesAt + 16 * k);
      alone.enddl();
      RunList(family, kListAt);
      // Ends the capture begun before the first run. Google Test allows one capture of stdout at a
      // time, so the next pass of the loop could not start its own otherwise.
      testing::internal::GetCapturedStdout();
      for (uint32_t k = 0; k < kCount; ++k) {
        const SpVertex &a = grouped[k], &b = rs.vertices.VertexBuffer[k];
        const float fieldsA[] = {a.x, a.y, a.z, a.w, a.s, a.t, a.nx, a.ny, a.r, a.g, a.b, a.a};
        const float fieldsB[] = {b.x, b.y, b.z, b.w, b.s, b.t, b.nx, b.ny, b.r, b.g, b.b, b.a};
        for (size_t f = 0; f < std::size(fieldsA); ++f) {
          EXPECT_EQ(bits(fieldsA[f]), bits(fieldsB[f]))
              << "family " << family << (lit ? " lit" : " unlit") << ", vertex " << k << ", field "
              << f << ": " << fieldsA[f] << " against " << fieldsB[f];
        }
        // The flag and the raw bytes are integers, so they need no bit conversion.
        EXPECT_EQ(a.flag, b.flag) << "vertex " << k;
        EXPECT_EQ(std::memcmp(a.color, b.color, 4), 0) << "vertex " << k;
      }
    }
  }
}

TEST_F(VertexPipeline, FamilyThreeNegatesClipYAndTheLaterLayoutRaisesClipZ) {
  PokeVertex(host.rdram, kVerticesAt, {0, 1, 0, 0, 0, 0, {}});
  List(3, kListAt).vtx(0, 1, kVerticesAt).enddl();
  RunList(3, kListAt);
  EXPECT_EQ(rs.vertices.VertexBuffer[0].y, -1.0f);

  // With w = 1 a clip z of 0 comes out as 0.4, while y keeps its sign, unlike in family 3.
  for (int family : {4, 8}) {
    List(family, kListAt).vtx(0, 1, kVerticesAt).enddl();
    RunList(family, kListAt);
    EXPECT_FLOAT_EQ(rs.vertices.VertexBuffer[0].z, 0.4f);
    EXPECT_EQ(rs.vertices.VertexBuffer[0].y, 1.0f);
  }
}

TEST_F(VertexPipeline, FamilyFiveTakesColorsFromTheTableAndKeepsTheFlag) {
  constexpr uint32_t kColors = 0x50000;
  PokeBytes(host.rdram, kColors + 8, {255, 0, 51, 102});
  // 12-byte vertices; byte 7 is the colour offset.
  for (uint32_t k = 0; k < 2; ++k) {
    // The checks below read entry 1, so a wrong stride would show: its x is 7 + 1 = 8 at 12 bytes
    // past the first.
    const uint32_t a = kVerticesAt + 12 * k;
    PokeHalf(host.rdram, a, static_cast<uint16_t>(7 + k));
    // Offset 8 selects the colour written at kColors + 8. The 0x99 beside it must not reach the
    // flag, which keeps the 0x1234 set below.
    PokeBytes(host.rdram, a + 6, {0x99, 8});
    PokeHalf(host.rdram, a + 8, 32);
    PokeHalf(host.rdram, a + 10, static_cast<uint16_t>(-32));
  }
  rs.vertices.VertexBuffer[1].flag = 0x1234;
  rs.vertices.GeometryMode = kGeometryTextureGen;  // not applied per vertex here
  // The colour table's address has to be set before the load that looks colours up in it.
  List(5, kListAt).op(0x07, 0, kColors).vtx(0, 2, kVerticesAt).enddl();
  RunList(5, kListAt);
  const SpVertex &v = rs.vertices.VertexBuffer[1];
  EXPECT_EQ(v.x, 8.0f);
  EXPECT_EQ(v.flag, 0x1234);
  EXPECT_EQ(v.s, 32.0f);
  EXPECT_EQ(v.t, -32.0f);
  EXPECT_EQ(v.r, 1.0f);
  EXPECT_EQ(v.g, 0.0f);
  EXPECT_EQ(v.b, 0.2f);
  EXPECT_EQ(v.a, 0.4f);
}

// Components as the vertex buffer holds them. Lit colours are not clamped and can exceed 1.
struct Color {
  float r, g, b, a;
};

// One light of colour (1, 0, 0), ambient 0.2 grey, a vertex whose normal
// bytes are (0, 0, 127).
class Lighting : public VertexPipeline {
 protected:
  // The ambient light sits 16 bytes after the directional one, and 51 / 255 = 0.2. The alpha byte
  // 77 is an odd value that would be noticed if it reached a lit colour.
  void SetUp() override {
    VertexPipeline::SetUp();
    rs.vertices.GeometryMode = kGeometryLighting;
    PokeLight(host.rdram, kLightsAt + 16, {51, 51, 51}, {0, 0, 0});
    PokeVertex(host.rdram, kVerticesAt, {0, 0, 0, 0, 0, 0, {0, 0, 127, 77}});
  }

  // Loads one directional light and the ambient, then a vertex into entry 0, and returns its
  // colour. Just the directional light is rewritten, so a test can replace the vertex beforehand.
  Color LitColor(int family, std::array<int8_t, 3> direction) {
    PokeLight(host.rdram, kLightsAt, {255, 0, 0}, direction);
    List(family, kListAt)
        .numlight(1)
        .light(0, kLightsAt)
        .light(1, kLightsAt + 16)
        .vtx(0, 1, kVerticesAt)
        .enddl();
    testing::internal::CaptureStdout();  // families 1 and 3 trace light loads
    RunList(family, kListAt);
    testing::internal::GetCapturedStdout();
    return Read(0);
  }

  static Color Read(uint32_t entry) {
    const SpVertex &v = rs.vertices.VertexBuffer[entry];
    return {v.r, v.g, v.b, v.a};
  }
};

TEST_F(Lighting, FacingLightAddsItsColorToTheAmbientAndABackLightNothing) {
  for (int family : {0, 1, 2, 3, 4, 8}) {
    const Color lit = LitColor(family, {0, 0, 127});
    // The light's full 1.0 times a cosine of 1, plus 0.2 ambient. Turned away, the cosine is -1
    // and counts as 0, so nothing is taken from the ambient.
    EXPECT_FLOAT_EQ(lit.r, 1.2f) << "family " << family;
    EXPECT_FLOAT_EQ(lit.g, 0.2f) << "family " << family;
    EXPECT_FLOAT_EQ(lit.b, 0.2f) << "family " << family;
    EXPECT_EQ(lit.a, 1.0f) << "the vertex alpha byte is not used when lit";

    const Color away = LitColor(family, {0, 0, -127});
    EXPECT_FLOAT_EQ(away.r, 0.2f) << "family " << family;
    EXPECT_FLOAT_EQ(away.g, 0.2f) << "family " << family;
    EXPECT_EQ(away.a, 1.0f);
  }
}

TEST_F(Lighting, ZeroNormalGetsTheAmbientOnly) {
  PokeVertex(host.rdram, kVerticesAt, {0, 0, 0, 0, 0, 0, {0, 0, 0, 77}});
  const Color c = LitColor(0, {0, 0, 127});
  EXPECT_FLOAT_EQ(c.r, 0.2f);
  // Dividing by the zero length would give NaN, which compares unequal to 0.
  EXPECT_EQ(rs.vertices.VertexBuffer[0].nx, 0.0f);
  EXPECT_EQ(rs.vertices.VertexBuffer[0].ny, 0.0f);
}

TEST_F(Lighting, DirectionsFollowTheModelviewAndAreRecomputedOnlyWhenMarked) {
  // Modelview: a quarter turn about z taking model x to camera y. A light
  // along camera +y then shines along model +x.
  const Elements turn = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  constexpr uint32_t kTurnAt = 0x60000;
  // A fixed-point matrix takes 64 bytes, hence the 0x40 between the two.
  constexpr uint32_t kIdentityAt = 0x60040;
  PokeFixedMatrix(host.rdram, kTurnAt, turn);
  PokeFixedMatrix(host.rdram, kIdentityAt, kIdentity);
  PokeVertex(host.rdram, kVerticesAt, {0, 0, 0, 0, 0, 0, {127, 0, 0, 0}});
  PokeLight(host.rdram, kLightsAt, {255, 0, 0}, {0, 127, 0});
  // The push gives the later pop a matrix to return to. With the normal along +x, the first two
  // loads see the light at model +x and get 1 + 0.2; the last sees it along +y, at a right angle,
  // and gets 0.2.
  List(0, kListAt)
      .mtx(kTurnAt, DisplayListEncoder::G_MTX_LOAD | DisplayListEncoder::G_MTX_PUSH)
      .numlight(1)
      .light(0, kLightsAt)
      .light(1, kLightsAt + 16)
      .vtx(0, 1, kVerticesAt)
      .popmtx()  // the directions stay those of the turned modelview
      .vtx(1, 1, kVerticesAt)
      .mtx(kIdentityAt, DisplayListEncoder::G_MTX_LOAD)  // marks them
      .vtx(2, 1, kVerticesAt)
      .enddl();
  RunList(0, kListAt);
  EXPECT_FLOAT_EQ(Read(0).r, 1.2f);
  EXPECT_FLOAT_EQ(Read(1).r, 1.2f) << "a pop does not recompute the directions";
  EXPECT_FLOAT_EQ(Read(2).r, 0.2f) << "recomputed under the identity: light along +y";
}

TEST_F(Lighting, LargestReachableLightCountReadsSlotHundred) {
  // G_MW_NUMLIGHT can name 100 lights; the engine clears only larger counts.
  for (uint32_t i = 0; i < kLightSlots; ++i) {
    // Slots 0 to 99 each add 0.001 to a normal along +z and slot 100 serves as the ambient, so
    // missing that slot would leave the sum near 0.1 instead of 0.6.
    Light &light = rs.vertices.LightTable[i];
    light.color[0] = i == 100 ? 0.5f : 0.001f;
    light.direction[2] = 1.0f;
  }
  // The table was filled without light commands, so the directions have to be marked for
  // recomputation.
  rs.vertices.LightsDirty = 1;
  // The word carries the count plus one, times 32: 32 x 101 stands for 100 lights.
  List(0, kListAt).moveword(2, 0, 0x80000000u + 32 * 101).vtx(0, 1, kVerticesAt).enddl();
  RunList(0, kListAt);
  EXPECT_EQ(rs.vertices.LightCount, 100u);
  EXPECT_NEAR(Read(0).r, 0.5f + 100 * 0.001f, 1e-5);

  // A count set beyond the table by other means reads no further than it.
  rs.vertices.LightCount = 5000;
  rs.vertices.LightsDirty = 1;
  // The same sum as before shows that a count of 5000 is treated like 100.
  const geometry::Vec4 c = geometry::LightVertex({0, 0, 1});
  EXPECT_NEAR(c.x, 0.5f + 100 * 0.001f, 1e-5);
}

TEST_F(VertexPipeline, TextureGenerationMapsTheTurnedNormalToTheSphere) {
  rs.vertices.GeometryMode = kGeometryTextureGen;
  // Combined matrix: model x to clip y, model y to clip x.
  const Elements swap = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  constexpr uint32_t kSwapAt = 0x60000;
  PokeFixedMatrix(host.rdram, kSwapAt, swap);
  struct Case {
    std::array<uint8_t, 3> normal;
    bool swapped;
    float s, t;
  };
  // s is 0.5 + x / 2 and t is 0.5 - y / 2 of the turned unit normal: x = 1 gives s = 1, y = -1
  // gives t = 1 and y = 1 gives t = 0.
  const Case cases[] = {
      {{0, 0, 127}, false, 0.5f, 0.5f},  {{127, 0, 0}, false, 1.0f, 0.5f},
      {{0, 0x81, 0}, false, 0.5f, 1.0f},  // -127 in y
      {{127, 0, 0}, true, 0.5f, 0.0f},    // turned to +y
      {{0, 0, 0}, false, 0.5f, 0.5f},     // no direction: the centre
  };
  for (const Case &c : cases) {
    // The vertex's own coordinates, 99 and 99, must be replaced by the generated ones.
    PokeVertex(host.rdram, kVerticesAt,
               {0, 0, 0, 0, 99, 99, {c.normal[0], c.normal[1], c.normal[2], 255}});
    DisplayListEncoder list = List(0, kListAt);
    // Nothing here undoes the swap, so the cases that depend on the identity come before it; the
    // zero normal after it gives the centre under either matrix.
    if (c.swapped) list.mtx(kSwapAt, DisplayListEncoder::G_MTX_LOAD);
    list.vtx(0, 1, kVerticesAt).enddl();
    RunList(0, kListAt);
    const SpVertex &v = rs.vertices.VertexBuffer[0];
    EXPECT_FLOAT_EQ(v.s, c.s) << int{c.normal[0]} << " " << int{c.normal[1]};
    EXPECT_FLOAT_EQ(v.t, c.t) << int{c.normal[0]} << " " << int{c.normal[1]};
  }
  // The turned normal, not the unit one, is kept.
  EXPECT_EQ(rs.vertices.VertexBuffer[0].nx, 0.0f);
}

TEST_F(VertexPipeline, ForcedCombinedMatrixLastsUntilTheNextMatrixChange) {
  const Elements doubled = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  constexpr uint32_t kDoubledAt = 0x60000;
  constexpr uint32_t kIdentityAt = 0x60040;
  PokeFixedMatrix(host.rdram, kDoubledAt, doubled);
  PokeFixedMatrix(host.rdram, kIdentityAt, kIdentity);
  PokeVertex(host.rdram, kVerticesAt, {3, 0, 0, 0, 0, 0, {}});
  // The first two loads give 3 x 2 = 6, so using the forced matrix does not end it. The matrix
  // load does, and the third vertex is back at 3.
  List(4, kListAt)
      .movemem(14, kDoubledAt)  // G_MV_MATRIX
      .vtx(0, 1, kVerticesAt)
      .vtx(1, 1, kVerticesAt)
      .mtx(kIdentityAt, DisplayListEncoder::G_MTX_LOAD)
      .vtx(2, 1, kVerticesAt)
      .enddl();
  RunList(4, kListAt);
  EXPECT_EQ(rs.vertices.VertexBuffer[0].x, 6.0f);
  EXPECT_EQ(rs.vertices.VertexBuffer[1].x, 6.0f);
  EXPECT_EQ(rs.vertices.VertexBuffer[2].x, 3.0f);
}

TEST_F(VertexPipeline, FamilyOneForcedMatrixSkipsTheThreeCommandsAfterIt) {
  const Elements doubled = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  PokeFixedMatrix(host.rdram, 0x60000, doubled);
  PokeVertex(host.rdram, kVerticesAt, {3, 0, 0, 0, 0, 0, {}});
  for (int family : {1, 3}) {
    MarkVertexBuffer();
    // The first three loads are passed over and the fourth runs. Entry 2 would be written if too
    // few commands were skipped, and entry 3 would keep its mark if too many were.
    List(family, kListAt)
        .movemem(0x9E, 0x60000)
        .vtx(0, 1, kVerticesAt)
        .vtx(1, 1, kVerticesAt)
        .vtx(2, 1, kVerticesAt)
        .vtx(3, 1, kVerticesAt)
        .enddl();
    RunList(family, kListAt);
    EXPECT_EQ(rs.vertices.VertexBuffer[2].x, kUntouched) << "family " << family;
    EXPECT_EQ(rs.vertices.VertexBuffer[3].x, 6.0f) << "family " << family;
  }
  // Family 0 has no forced matrix at 0x9E: nothing is skipped, nothing forced.
  MarkVertexBuffer();
  // The doubled matrix may still be in force from the loop above; marking it stale brings back the
  // identity, so an x of 6 could come just from the command under test.
  rs.matrices.CombinedDirty = 1;
  List(0, kListAt).movemem(0x9E, 0x60000).vtx(0, 1, kVerticesAt).enddl();
  RunList(0, kListAt);
  EXPECT_EQ(rs.vertices.VertexBuffer[0].x, 3.0f);
}

TEST_F(VertexPipeline, ModifyVertexPatchesColorBytesOrTextureCoordinates) {
  struct Case {
    int family;
    uint8_t opcode;
    uint32_t w1;
    float s, t;
  };
  // The high half of w1 is s and the low half t, both signed: 0xFFFF is -1, and 0xFFFB is -5,
  // which family 4 doubles to -10.
  const Case cases[] = {
      {1, 0xB2, 0xFFFF0020, -1.0f, 32.0f},
      {4, 0x02, 0x0003FFFB, 6.0f, -10.0f},  // doubled
      {4, 0xB2, 0x0003FFFB, 6.0f, -10.0f},
      {8, 0x02, 0x0003FFFB, 3.0f, -5.0f},
  };
  for (const Case &c : cases) {
    const uint32_t entry = 7;
    // The entry is stored doubled in the low half, so entry 7 becomes 0x0E; 0x14 selects the
    // texture coordinates.
    rs.engine.w0 = (uint32_t{c.opcode} << 24) | (0x14 << 16) | (entry << 1);
    rs.engine.w1 = c.w1;
    dlist::FamilyTableFor(c.family)->handlers[c.opcode]();
    EXPECT_EQ(rs.vertices.VertexBuffer[entry].s, c.s) << "family " << c.family;
    EXPECT_EQ(rs.vertices.VertexBuffer[entry].t, c.t) << "family " << c.family;
  }
  // Selector 0x10: the raw bytes change, the drawn colour does not.
  SpVertex &v = rs.vertices.VertexBuffer[3];
  v.r = 0.5f;
  // The low half 6 names entry 3.
  rs.engine.w0 = 0xB2100006;
  rs.engine.w1 = 0x11223344;
  dlist::FamilyTableFor(1)->handlers[0xB2]();
  EXPECT_EQ(v.color[0], 0x11);
  EXPECT_EQ(v.color[3], 0x44);
  EXPECT_EQ(v.r, 0.5f);
}

TEST_F(VertexPipeline, VertexPatchesBeyondTheBufferWriteNothing) {
  // Kept to notice a write that wraps round to the front of the buffer.
  const SpVertex before = rs.vertices.VertexBuffer[0];
  const uint32_t last = kVertexBufferSize - 1;
  // G_MODIFYVTX: the last entry is patched, the one after it and the
  // largest encodable entry are not (ASan would see a write).
  for (uint32_t entry : {last, last + 1, 0x7FFFu}) {
    rs.engine.w0 = 0xB2140000 | (entry << 1);
    rs.engine.w1 = 0x00050005;
    dlist::FamilyTableFor(1)->handlers[0xB2]();
  }
  EXPECT_EQ(rs.vertices.VertexBuffer[last].s, 5.0f);
  // G_MW_POINTS: offsets 40 apart; 65504 names entry 1637.
  rs.matrices.CombinedMatrix = kIdentityMatrix;
  // The position field lies 24 bytes into each 40-byte vertex: 65504 = 40 x 1637 + 24, the largest
  // such offset that fits in 16 bits.
  for (uint32_t offset : {40 * last + 24, 65504u}) {
    geometry::PatchVertexPosition(offset, 0x00040004);
  }
  // Screen positions come in quarters, so the 4 in each half is 1.
  EXPECT_EQ(rs.vertices.VertexBuffer[last].x, 1.0f);
  EXPECT_EQ(std::memcmp(&before, &rs.vertices.VertexBuffer[0], sizeof before), 0);
}

TEST_F(VertexPipeline, PointsWordMovesTheScreenPositionWithTheMatrixAsItStands) {
  rs.matrices.CombinedMatrix = kIdentityMatrix;
  // The modelview and projection are still the identity, so recomputing the product would lose
  // this translation and give x = -1 instead of 99.
  rs.matrices.CombinedMatrix.m[12] = 100.0f;
  rs.matrices.CombinedDirty = 1;  // not brought up to date
  struct Case {
    int family;
    uint32_t w0;
    int entry;  // -1: nothing moves
  };
  // An offset names an entry when it leaves 24 after division by 40: 64 = 40 + 24 is entry 1,
  // while 40 leaves 0 and is ignored.
  const Case cases[] = {
      {1, 0xBC00400C, 1},   // offset 64
      {1, 0xBC004014, 1},   // index 20 as well
      {1, 0xBC00280C, -1},  // offset 40: not the position field
      {3, 0xBC00400C, -1},  // family 3 has no points word
      {0, 0xBC00400C, -1},
      // The later offset field (w0 bits 8 to 23) includes the index byte:
      // 0x0C20 = 3104 = 77 x 40 + 24.
      {4, 0xDB0C2000, 77},
      {2, 0xDB0C2000, 77},
      {8, 0xDB0C2000, -1},
  };
  for (const Case &c : cases) {
    // Both entries are reset and later checked in each case, so a move of the wrong one is caught
    // too.
    for (uint32_t i : {1u, 77u}) {
      rs.vertices.VertexBuffer[i].x = kUntouched;
      rs.vertices.VertexBuffer[i].z = 5.0f;
    }
    rs.engine.w0 = c.w0;
    // The division drops the fraction towards zero; an arithmetic shift would turn -7 into -2.
    rs.engine.w1 = 0xFFF90009;  // x = -7 / 4 = -1, y = 9 / 4 = 2
    dlist::FamilyTableFor(c.family)->handlers[c.w0 >> 24]();
    for (int i : {1, 77}) {
      const SpVertex &v = rs.vertices.VertexBuffer[i];
      if (i != c.entry) {
        EXPECT_EQ(v.x, kUntouched) << "family " << c.family << std::hex << " " << c.w0;
        continue;
      }
      EXPECT_EQ(v.x, 99.0f) << "family " << c.family;
      EXPECT_EQ(v.y, 2.0f);
      // The command carries no z: the 5 already in the entry is used and raised by 0.4, for family
      // 1 as well as for 2 and 4.
      EXPECT_FLOAT_EQ(v.z, 5.4f);
      EXPECT_EQ(v.w, 1.0f);
    }
  }
}

TEST(SeparateTransforms, ModelviewThenProjectionTimesPerspNorm) {
  ResetPlugin();
  // A non-zero index checks that the current stack entry is used and not the bottom one.
  rs.matrices.ModelviewIndex = 2;
  rs.matrices.ModelviewStack[2] = kIdentityMatrix;
  rs.matrices.ModelviewStack[2].m[0] = 3.0f;   // x scaled by 3
  rs.matrices.ModelviewStack[2].m[13] = 5.0f;  // y moved by 5
  rs.matrices.Projection = kIdentityMatrix;
  rs.matrices.Projection.m[11] = 1.0f;  // w picks up z
  rs.vertices.PerspNorm = 0.5f;

  const geometry::Vec4 mv = geometry::TransformByModelview({1, 2, 3});
  EXPECT_EQ(mv.x, 3.0f);
  // y = 2 + 5 = 7, and w stays 1 because PerspNorm belongs to the projection step alone.
  EXPECT_EQ(mv.y, 7.0f);
  EXPECT_EQ(mv.w, 1.0f);
  const geometry::Vec4 p = geometry::TransformByProjection({1, 2, 3});
  // PerspNorm scales the whole projected vector and not just w: x = 1 x 0.5 and z = 3 x 0.5.
  EXPECT_EQ(p.x, 0.5f);
  EXPECT_EQ(p.z, 1.5f);
  EXPECT_EQ(p.w, 2.0f);  // (3 + 1) x 0.5
  // Directions ignore the translation and come back unit length.
  const geometry::Vec3 d = geometry::DirectionByModelview({0, 4, 0});
  EXPECT_EQ(d.x, 0.0f);
  EXPECT_EQ(d.y, 1.0f);
  const geometry::Vec3 zero = geometry::DirectionByModelview({0, 0, 0});
  // Neither a NaN from the zero length nor the translation of 5, which would normalise to 1, may
  // appear here.
  EXPECT_EQ(zero.y, 0.0f);
}

}  // namespace
}  // namespace kova::test
