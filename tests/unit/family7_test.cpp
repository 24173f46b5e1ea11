// Family 7: the wrapping vertex load, summed-light colours, texture
// generation from the normal array, the four-triangle opcodes, the texture
// command that spares tile 7, geometry and other modes with shading, and
// hostile words through every handler.
#include "geometry/family7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "geometry/matrix.h"
#include "geometry_data.h"
#include "gl_fixture.h"
#include "pixel/batch.h"
#include "vertex_marks.h"

namespace kova::test {
namespace {

constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kSubListAt = 0x2000;
constexpr uint32_t kVerticesAt = 0x30000;
constexpr uint32_t kLightsAt = 0x40000;
constexpr uint32_t kNormalsAt = 0x50000;
constexpr uint32_t kMatricesAt = 0x60000;

// Handlers run directly, so the batch can be read before the engine flushes.
void Execute(uint32_t w0, uint32_t w1) {
  rs.engine.w0 = w0;
  rs.engine.w1 = w1;
  dlist::FamilyTableFor(7)->handlers[w0 >> 24]();
}

std::vector<int32_t> Queued() {
  return std::vector<int32_t>(rs.batch.index, rs.batch.index + rs.batch.count);
}

// A family-7 light record: four colour bytes, four copy bytes, direction.
void PokeLight7(Memory &rdram, uint32_t address, std::array<uint8_t, 4> color) {
  PokeBytes(rdram, address, {color[0], color[1], color[2], color[3], 9, 9, 9, 9, 1, 2, 3});
}

class FamilySeven : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(BeginGlTest());
    for (Matrix4 &m : rs.matrices.ModelviewStack) m = kIdentityMatrix;
    rs.matrices.Projection = kIdentityMatrix;
    rs.vertices.PerspNorm = 1.0f;
  }
  void TearDown() override { EndGlTest(); }

  // Input vertex k at x = k + 1, y = 2, z = 3, with the given colour bytes.
  void WriteNumberedVertices(uint32_t count, std::array<uint8_t, 4> color = {255, 255, 255, 255}) {
    for (uint32_t k = 0; k < count; ++k) {
      PokeVertex(
          host.rdram, kVerticesAt + 16 * k,
          {static_cast<int16_t>(k + 1), 2, 3, 0, 7, 9, {color[0], color[1], color[2], color[3]}});
    }
  }

  // UC7_LOADVTX of count vertices ending at entry end.
  static void Load(uint32_t count, uint32_t end) {
    Execute(0x01000000 | (count & 0xFFF) << 12 | (end & 0x7FF) << 1, kVerticesAt);
  }
};

std::vector<std::pair<int, int>> Entries(std::initializer_list<int> entries) {
  std::vector<std::pair<int, int>> r;
  int k = 0;
  for (int e : entries) r.emplace_back(e, k++);
  return r;
}

TEST_F(FamilySeven, VertexLoadFillsEntriesBeforeTheEndAndWrapsWithin128) {
  WriteNumberedVertices(200);
  struct Case {
    uint32_t count, end;
    std::vector<std::pair<int, int>> expected;
  };
  std::vector<std::pair<int, int>> all;
  // 130 vertices from entry 0: inputs 128 and 129 land in entries 0 and 1.
  all.emplace_back(0, 128);
  all.emplace_back(1, 129);
  for (int i = 2; i < 128; ++i) all.emplace_back(i, i);
  const Case cases[] = {
      {4, 4, Entries({0, 1, 2, 3})},
      {4, 2, Entries({126, 127, 0, 1})},  // first = -2
      {1, 0x7FF, Entries({126})},         // end 2047: entry 2046 & 127
      {0, 5, {}},
      {130, 130, all},
  };
  for (const Case &c : cases) {
    MarkVertexBuffer();
    Load(c.count, c.end);
    std::vector<std::pair<int, int>> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(WrittenInputs(), expected) << "count " << c.count << " end " << c.end;
  }
}

TEST_F(FamilySeven, PositionGoesThroughModelviewThenProjectionWithDepthRaised) {
  PokeVertex(host.rdram, kVerticesAt, {1, 2, 3, 0x1234, -32, 64, {10, 20, 30, 40}});
  // Modelview: translate by (10, 20, 30). Projection: scale x by 2, and w
  // takes z, as a perspective projection does; their combination would
  // differ if the translation were applied after the projection.
  Matrix4 translate = kIdentityMatrix;
  translate.m[12] = 10;
  translate.m[13] = 20;
  translate.m[14] = 30;
  Matrix4 project = kIdentityMatrix;
  project.m[0] = 2;
  project.m[11] = 1;
  project.m[15] = 0;
  geometry::CurrentModelview() = translate;
  rs.matrices.Projection = project;
  // Neither read nor refreshed by this load.
  rs.matrices.CombinedMatrix = {};
  rs.matrices.CombinedDirty = 1;

  Load(1, 1);
  const SpVertex &v = rs.vertices.VertexBuffer[0];
  EXPECT_FLOAT_EQ(v.x, 22.0f);
  EXPECT_FLOAT_EQ(v.y, 22.0f);
  EXPECT_FLOAT_EQ(v.z, 33.4f);
  EXPECT_FLOAT_EQ(v.w, 33.0f);
  EXPECT_EQ(v.flag, 0x1234);
  EXPECT_EQ(v.s, -32.0f);
  EXPECT_EQ(v.t, 64.0f);
  EXPECT_EQ(v.color[3], 40);
  EXPECT_EQ(rs.matrices.CombinedDirty, 1u);
  for (float e : rs.matrices.CombinedMatrix.m) EXPECT_EQ(e, 0.0f);

  // The whole path through a task, where PerspNorm is 1.0 whatever a
  // perspective word says.
  PokeFixedMatrix(host.rdram, kMatricesAt, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
  PokeFixedMatrix(host.rdram, kMatricesAt + 64, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0});
  List(7, kListAt)
      .perspnorm(0x4000)
      .mtx(kMatricesAt, DisplayListEncoder::G_MTX_LOAD)
      .mtx(kMatricesAt + 64, DisplayListEncoder::G_MTX_LOAD | DisplayListEncoder::G_MTX_PROJECTION)
      .vtx(5, 1, kVerticesAt)
      .enddl();
  RunList(7, kListAt);
  const SpVertex &u = rs.vertices.VertexBuffer[5];
  EXPECT_FLOAT_EQ(u.x, 22.0f);
  EXPECT_FLOAT_EQ(u.z, 33.4f);
  EXPECT_FLOAT_EQ(u.w, 33.0f);
}

TEST_F(FamilySeven, LitColorIsTheVertexColorTimesTheSummedLightsLimitedToOne) {
  // Normals play no part: the array holds the largest normals there are.
  for (uint32_t i = 0; i < 16; ++i) PokeBytes(host.rdram, kNormalsAt + i, {0x7F});
  struct Case {
    uint32_t numlightWord;  // light count and ambient slot = word / 48
    std::array<uint8_t, 4> slot0, slot1, vertex;
    float r, g, b, a;
  };
  const Case cases[] = {
      // No lights: slot 0 is the ambient colour alone; its fourth byte is alpha.
      {0, {64, 128, 0, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}, 64 / 255.f, 128 / 255.f, 0, 1},
      // One light (slot 0) plus ambient slot 1: 1.25, 1.5, 1.0 and 2.0 limited.
      {48, {255, 255, 255, 255}, {64, 128, 0, 255}, {255, 255, 255, 255}, 1, 1, 1, 1},
      // The sums scale the vertex's own bytes, alpha included.
      {48,
       {51, 0, 0, 51},
       {51, 102, 0, 0},
       {255, 128, 10, 100},
       102 / 255.f,
       128 * (102 / 255.f) / 255,
       0,
       100 * (51 / 255.f) / 255},
      // 95 / 48 = 1: the remainder is dropped.
      {95, {0, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}, 1, 0, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.numlightWord);
    PokeLight7(host.rdram, kLightsAt, c.slot0);
    PokeLight7(host.rdram, kLightsAt + 16, c.slot1);
    WriteNumberedVertices(1, c.vertex);
    List(7, kListAt)
        .uc7_setgeometrymode(0, DisplayListEncoder::G_LIGHTING)
        .uc7_normals(kNormalsAt)
        .light(0, kLightsAt)
        .light(1, kLightsAt + 16)
        .raw(0xDB020000, c.numlightWord)
        .vtx(0, 1, kVerticesAt)
        .enddl();
    RunList(7, kListAt);
    const SpVertex &v = rs.vertices.VertexBuffer[0];
    EXPECT_FLOAT_EQ(v.r, c.r);
    EXPECT_FLOAT_EQ(v.g, c.g);
    EXPECT_FLOAT_EQ(v.b, c.b);
    EXPECT_FLOAT_EQ(v.a, c.a);
  }

  // Without lighting the bytes are the colour, whatever the lights hold.
  WriteNumberedVertices(1, {51, 102, 153, 204});
  List(7, kListAt).uc7_setgeometrymode(0xFFFFFF, 0).vtx(0, 1, kVerticesAt).enddl();
  RunList(7, kListAt);
  const SpVertex &v = rs.vertices.VertexBuffer[0];
  EXPECT_FLOAT_EQ(v.r, 0.2f);
  EXPECT_FLOAT_EQ(v.g, 0.4f);
  EXPECT_FLOAT_EQ(v.b, 0.6f);
  EXPECT_FLOAT_EQ(v.a, 0.8f);
}

TEST_F(FamilySeven, TextureGenerationReadsEachEntrysNormalFromTheNormalArray) {
  // Entry i's normal starts at byte 2i, so neighbours share a byte: entry
  // 0 is (127, 0, 0), entry 1 (0, 0, 0), entry 2 (0, 127, 0), entry 3
  // (0, 0, 127) and entry 4 (127, 0, 0).
  PokeBytes(host.rdram, kNormalsAt, {127, 0, 0, 0, 0, 127, 0, 0, 127, 0, 0});
  WriteNumberedVertices(5);
  rs.vertices.NormalBase = kNormalsAt;
  struct Case {
    uint32_t mode;
    float s[5], t[5];
  };
  const Case cases[] = {
      // Zero normal: no direction, the texture's centre.
      {kGeometryLighting | kGeometryTextureGen,
       {1, 0.5f, 0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0, 0.5f, 0.5f}},
      // Generation needs lighting on as well: s and t as read.
      {kGeometryTextureGen, {7, 7, 7, 7, 7}, {9, 9, 9, 9, 9}},
  };
  for (const Case &c : cases) {
    rs.vertices.GeometryMode = c.mode;
    Load(5, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_FLOAT_EQ(rs.vertices.VertexBuffer[i].s, c.s[i]) << "entry " << i;
      EXPECT_FLOAT_EQ(rs.vertices.VertexBuffer[i].t, c.t[i]) << "entry " << i;
    }
  }

  // The normal turns with the modelview (a quarter turn about z maps x to
  // y) and is normalised; entry 0 of a load starting at 126 reads the
  // normal of entry 126, not of input 0.
  Matrix4 turn = kIdentityMatrix;
  turn.m[0] = 0;
  turn.m[1] = 3;
  turn.m[4] = -3;
  turn.m[5] = 0;
  geometry::CurrentModelview() = turn;
  rs.vertices.GeometryMode = kGeometryLighting | kGeometryTextureGen;
  PokeBytes(host.rdram, kNormalsAt + 2 * 126, {127, 0, 0});
  Load(1, 127);
  const SpVertex &v = rs.vertices.VertexBuffer[126];
  EXPECT_FLOAT_EQ(v.nx, 0.0f);
  EXPECT_FLOAT_EQ(v.ny, 1.0f);
  EXPECT_FLOAT_EQ(v.s, 0.5f);
  EXPECT_FLOAT_EQ(v.t, 0.0f);
}

TEST_F(FamilySeven, TriangleCommandsDecodeHalvedAndFiveBitIndices) {
  struct Case {
    uint32_t w0, w1;
    std::vector<int32_t> indices;
  };
  const Case cases[] = {
      {0x05020406, 0xFFFFFFFF, {1, 2, 3}},                              // UC7_TRI1: w1 unread
      {0x05FFFFFF, 0, {127, 127, 127}},                                 // largest entries
      {0x06000204, 0x00060810, {0, 1, 2, 3, 4, 8}},                     // UC7_TRI2
      {0x07000204, 0x00060810, {0, 1, 2, 3, 4, 8}},                     // UC7_QUAD, the same
      {0x17000000, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0}},           // opcode bits 24-27 = 7
      {0x10028000, 0x80000000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22}},  // (5 << 2) | 2
      {0x10000443, 0x0E8490A6, {4, 5, 6, 7, 8, 9, 1, 2, 3, 0, 0, 0}},
      {0x1FFFFFFF, 0xFFFFFFFF, std::vector<int32_t>(12, 31)},
  };
  for (const Case &c : cases) {
    rs.batch.count = 0;
    Execute(c.w0, c.w1);
    EXPECT_EQ(Queued(), c.indices) << std::hex << c.w0 << " " << c.w1;
  }

  // The encoder's four-triangle command round-trips every index position.
  const uint8_t triangles[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {31, 17, 23}};
  List(7, kListAt).uc7_tri4(triangles);
  rs.batch.count = 0;
  Execute(PeekWord(host.rdram, kListAt), PeekWord(host.rdram, kListAt + 4));
  EXPECT_EQ(Queued(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 17, 23}));
}

TEST_F(FamilySeven, EachTriangleCommandIsDrawnBeforeTheNextCommand) {
  const uint8_t triangles[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  List(7, kListAt).uc7_tri1(1, 2, 3).uc7_tri4(triangles).uc7_tri2(4, 5, 6, 7, 8, 9).enddl();
  RunList(7, kListAt);
  EXPECT_EQ(rs.batch.count, 0);
  // The last command's six entries overwrote the start of the batch.
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 12),
            (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 7, 8, 9, 10, 11, 12}));
}

TEST_F(FamilySeven, TextureCommandScalesTilesZeroToSixAndLeavesTileSeven) {
  struct Case {
    uint32_t w1;
    float s, t;
  };
  const Case cases[] = {
      {0xFFFFFFFF, 1 / 32.0f, 1 / 32.0f},
      {0x80004000, 0.5f / 32, 0.25f / 32},
  };
  for (const Case &c : cases) {
    for (TileDescriptor &tile : rs.textures.Tiles) tile.scale_s = tile.scale_t = 3.0f;
    rs.textures.TileCoordScale[7] = {5.0f, 5.0f, 5.0f, 5.0f};
    Execute(0xD7000701, c.w1);  // tile 7, on
    for (uint32_t i = 0; i < 7; ++i) {
      EXPECT_EQ(rs.textures.Tiles[i].scale_s, c.s) << "tile " << i;
      EXPECT_EQ(rs.textures.Tiles[i].scale_t, c.t) << "tile " << i;
    }
    EXPECT_EQ(rs.textures.Tiles[7].scale_s, 3.0f);
    EXPECT_EQ(rs.textures.Tiles[7].scale_t, 3.0f);
    const CoordScale &factors = rs.textures.TileCoordScale[7];
    EXPECT_EQ(factors.scaleS, 5.0f);
    EXPECT_EQ(factors.scaleT, 5.0f);
    EXPECT_EQ(factors.widthFactor, 5.0f);
    EXPECT_NE(rs.textures.TileCoordScale[6].scaleS, 5.0f);
    EXPECT_EQ(rs.textures.CurrentTileIndex, 7);
  }
}

TEST_F(FamilySeven, GeometryModeKeepsThenSetsAndCullsByBits9And10) {
  struct Case {
    uint32_t before, w0, w1, after;
    GLenum face;  // 0: no culling
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0xD9000000, 0x400, 0x400, GL_BACK},  // low 24 bits 0: whole mode replaced
      {0x00020200, 0xD9FFFFFF, 0x400, 0x00020600, GL_FRONT_AND_BACK},
      {0x00020600, 0xD9FFFBFF, 0, 0x00020200, GL_FRONT},
      {0x00023000, 0xD9FFFFFF, 0, 0x00023000, 0},  // family 0's cull bits mean nothing here
  };
  for (const Case &c : cases) {
    rs.vertices.GeometryMode = c.before;
    Execute(c.w0, c.w1);
    pixel::ApplyPassState();  // as the pass drawn next does
    EXPECT_EQ(rs.vertices.GeometryMode, c.after) << std::hex << c.before;
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.face != 0);
    if (c.face != 0) {
      GLint face = 0;
      glGetIntegerv(GL_CULL_FACE_MODE, &face);
      EXPECT_EQ(static_cast<GLenum>(face), c.face);
    }
  }
}

TEST_F(FamilySeven, OtherModeLSetsFieldsDepthBlendAndShading) {
  struct Case {
    uint32_t w0, w1, before, after;
  };
  const Case cases[] = {
      {0xE2001E01, 0xFFFFFFFF, 0, 0x00000003},           // shift 0, length 2
      {0xE2001D00, 0xFFFFFFFF, 0, 0x00000004},           // shift 2, length 1
      {0xE200001C, 0x12345678, 0x7, 0x1234567F},         // shift 3: bits 3 and up
      {0xE200000F, 0xABCD0000, 0x12345678, 0xABCD5678},  // shift 16: the blender word
      {0xE2001D01, 0xFFFFFFFF, 0x30, 0x30},              // shift 1: no field
      {0xE2FFFFFF, 0xFFFFFFFF, 0x30, 0x30},              // a shift far below 0
  };
  for (const Case &c : cases) {
    rs.rdp.OtherModeL = c.before;
    Execute(c.w0, c.w1);
    EXPECT_EQ(rs.rdp.OtherModeL, c.after) << std::hex << c.w0;
  }

  // Depth from the mode even when no field changes.
  rs.rdp.OtherModeL = 0x30;
  backend::SetCapability(kCapDepthTest, false);
  Execute(0xE2001D01, 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);

  // Blend factors become source-alpha only when the first blender cycle
  // names an input.
  rs.blender.BlendSrc = GL_ONE;
  rs.blender.BlendDst = GL_ZERO;
  rs.rdp.OtherModeL = 0x00F00000;
  Execute(0xE2001D01, 0);
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<GLenum>(GL_ONE));
  rs.rdp.OtherModeL = 0x01000000;
  Execute(0xE2001D01, 0);
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<GLenum>(GL_SRC_ALPHA));
  EXPECT_EQ(rs.blender.BlendDst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

  // Flat shading follows the geometry mode at every other-mode word, even
  // one that changes no field, and stays until the next.
  GLint model = 0;
  rs.vertices.GeometryMode = 0x80000;
  Execute(0xE2001D01, 0);
  pixel::ApplyPassState();  // as the pass drawn next does
  glGetIntegerv(GL_SHADE_MODEL, &model);
  EXPECT_EQ(model, GL_FLAT);
  rs.vertices.GeometryMode = 0;
  Execute(0xD9FFFFFF, 0);  // the geometry-mode command alone does not switch
  pixel::ApplyPassState();
  glGetIntegerv(GL_SHADE_MODEL, &model);
  EXPECT_EQ(model, GL_FLAT);
  Execute(0xE2001D01, 0);
  pixel::ApplyPassState();
  glGetIntegerv(GL_SHADE_MODEL, &model);
  EXPECT_EQ(model, GL_SMOOTH);
}

TEST_F(FamilySeven, OtherModeHSetsItsFieldAndCycleTypeOnly) {
  rs.rdp.OtherModeH = 0;
  rs.rdp.OtherModeL = 0;
  backend::SetDepthMask(true);
  Execute(0xE3000A01, 0x00200000);  // shift 20, length 2: cycle type copy
  EXPECT_EQ(rs.rdp.OtherModeH, 0x00200000u);
  EXPECT_EQ(rs.rdp.CycleType, 2);
  Execute(0xE3000901, 0xFFFFFFFF);  // shift 21: no field
  EXPECT_EQ(rs.rdp.OtherModeH, 0x00200000u);
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);  // depth writes are not touched
}

TEST_F(FamilySeven, BranchCallsTheListRecordedByTheHalfCommand) {
  rs.vertices.GeometryMode = 0;
  List(7, kSubListAt).uc7_setgeometrymode(0, 0x4).enddl();
  List(7, kListAt)
      .raw(0xE1000000, kSubListAt)
      .raw(0x04000000, 0)  // UC7_BRANCHZ: vertex and depth are not compared
      .uc7_setgeometrymode(0, 0x8)
      .enddl();
  RunList(7, kListAt);
  EXPECT_EQ(rs.engine.BranchAddress, kSubListAt);
  EXPECT_EQ(rs.vertices.GeometryMode, 0xCu);
}

// Every byte of the state, to show a command changed nothing.
std::vector<unsigned char> Snapshot() {
  const auto *bytes = reinterpret_cast<const unsigned char *>(&rs);
  return std::vector<unsigned char>(bytes, bytes + sizeof(RenderState));
}

TEST_F(FamilySeven, AcceptedCommandsWithoutEffectChangeNothing) {
  // UC7_MODIFYVTX, UC7_CULLDL, UC7_LINE_3D, UC7_FULLSCREEN and the rest of
  // the opcodes this microcode leaves empty.
  const uint32_t opcodes[] = {0x00, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x0F, 0x20,
                              0x80, 0xB1, 0xBF, 0xD3, 0xD4, 0xD5, 0xD6, 0xDD, 0xE0};
  for (uint32_t opcode : opcodes) {
    rs.engine.w0 = opcode << 24 | 0x123456;
    rs.engine.w1 = 0x02000040;
    const std::vector<unsigned char> before = Snapshot();
    dlist::FamilyTableFor(7)->handlers[opcode]();
    EXPECT_TRUE(Snapshot() == before) << std::hex << opcode;
  }
}

TEST_F(FamilySeven, HostileWordsStayInsideEveryTable) {
  // Every handler of the family's own opcodes runs with random words,
  // segment bases and normal arrays near the end of RDRAM, and light counts
  // and ambient slots far beyond the table: indices stay within 0 to 127
  // and no vertex entry past 127 is ever written.
  MarkVertexBuffer();
  std::vector<uint32_t> opcodes;
  for (uint32_t opcode = 0x00; opcode <= 0x1F; ++opcode) opcodes.push_back(opcode);
  for (uint32_t opcode = 0xD3; opcode <= 0xE3; ++opcode) opcodes.push_back(opcode);
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const uint32_t opcode = opcodes[round % opcodes.size()];
    const uint32_t w0 = opcode << 24 | (random() & 0xFFFFFF);
    rs.engine.SegmentTable[round % 16] = random();
    rs.vertices.NormalBase = 0x7FFFFF - (random() & 0xFF);
    if (round % 3 == 0) rs.vertices.LightCount = random() % 200;
    if (round % 5 == 0) rs.vertices.AmbientLightIndex = random();
    rs.vertices.GeometryMode = random() | kGeometryLighting;
    rs.batch.count = 0;
    Execute(w0, random());
    ASSERT_LE(rs.batch.count, kBatchCapacity);
    for (int32_t i = 0; i < rs.batch.count; ++i) ASSERT_LT(rs.batch.index[i], 128);
    // As the engine does after every command.
    if (rs.vertices.LightCount > 100) rs.vertices.LightCount = 0;
  }
  for (uint32_t i = 128; i < kVertexBufferSize; ++i) {
    ASSERT_EQ(rs.vertices.VertexBuffer[i].x, kUntouched) << "entry " << i;
  }
  backend::SetShadeModel(GL_SMOOTH);
}

}  // namespace
}  // namespace kova::test
