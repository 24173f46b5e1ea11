// Family 5: four-triangle commands, texture coordinates made per triangle
// from its plane, and the family's other-mode words.
#include "geometry/family5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "geometry_data.h"
#include "gl_fixture.h"
#include "pixel/batch.h"

namespace kova::test {
namespace {

constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kVerticesAt = 0x30000;
constexpr uint32_t kColorsAt = 0x40000;

void Execute(void (*handler)(), uint32_t w0, uint32_t w1) {
  rs.engine.w0 = w0;
  rs.engine.w1 = w1;
  handler();
}

std::vector<int32_t> Queued() {
  return std::vector<int32_t>(rs.batch.index, rs.batch.index + rs.batch.count);
}

void PlaceEntry(uint32_t entry, geometry::Vec3 p) {
  SpVertex &v = rs.vertices.VertexBuffer[entry];
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
  v.w = 1.0f;
}

class FamilyFive : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(BeginGlTest());
  }
  void TearDown() override { EndGlTest(); }
};

TEST_F(FamilyFive, FourTriangleCommandSkipsOnlyAllZeroTriangles) {
  struct Case {
    uint32_t w0, w1;
    std::vector<int32_t> indices;
  };
  const Case cases[] = {
      // w0 nibbles 1, 0, 0, 0; w1 nibbles, lowest first, 2 3 0 0 0 0 0 0.
      {0xB1000001, 0x00000032, {1, 2, 3}},
      // All four; the top byte of w1 zero does not make it two triangles.
      {0xB1004321, 0x00FEDCBA, {1, 10, 11, 2, 12, 13, 3, 14, 15, 4, 0, 0}},
      // Only the second and fourth carry a nonzero index.
      {0xB1000000, 0x10000500, {0, 5, 0, 0, 0, 1}},
      {0xB1000000, 0x00000000, {}},
  };
  for (const Case &c : cases) {
    rs.batch.count = 0;
    Execute(geometry::Triangle4_Family5, c.w0, c.w1);
    EXPECT_EQ(Queued(), c.indices) << std::hex << c.w0 << " " << c.w1;
  }
}

TEST(FamilyFiveTextureGeneration, CornerAlongTheFaceNormalMapsToTheCentre) {
  // e1 = (1, 0, 0), e2 = (0, 1, 0): face normal (0, 0, 1); P has rows
  // (0, 0, -1), (0, 1, 0), (1, 0, 0).
  geometry::TexturePair st[3];
  geometry::TriangleTextureCoordinates({0, 0, 5}, {-1, 0, 5}, {-1, 1, 5}, st);
  EXPECT_FLOAT_EQ(st[0].s, 0.5f);
  EXPECT_FLOAT_EQ(st[0].t, 0.5f);
  // Corner B, direction (-1, 0, 5) / sqrt(26): in P's frame (5, 0, 1) /
  // sqrt(26), the third component negated and turned back gives (1, 0, 5).
  const float x = 1.0f / std::sqrt(26.0f);
  EXPECT_NEAR(st[1].s, 0.5f * x + 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(st[1].t, 0.5f);

  const geometry::Vec3 r = geometry::MirrorInPlane({0, 0, 1}, {0, 0, 1});
  EXPECT_FLOAT_EQ(r.x, 0.0f);
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.z, 1.0f);
}

TEST(FamilyFiveTextureGeneration, DegenerateTriangleMirrorsEachDirectionInZ) {
  // Two equal corners: no face normal, the identity frame, so each corner's
  // direction comes back with z negated.
  struct Case {
    geometry::Vec3 corner;
    float s, t;
  };
  const Case cases[] = {
      {{3, 0, 4}, 0.8f, 0.5f},   // (0.6, 0, -0.8)
      {{0, -4, 3}, 0.5f, 0.9f},  // (0, -0.8, -0.6)
      {{0, 0, 0}, 0.5f, 0.5f},   // no direction at all
  };
  for (const Case &c : cases) {
    geometry::TexturePair st[3];
    geometry::TriangleTextureCoordinates(c.corner, c.corner, {1, 2, 3}, st);
    EXPECT_FLOAT_EQ(st[0].s, c.s) << c.corner.x << " " << c.corner.y << " " << c.corner.z;
    EXPECT_FLOAT_EQ(st[0].t, c.t) << c.corner.x << " " << c.corner.y << " " << c.corner.z;
  }
}

TEST_F(FamilyFive, TextureGenerationWritesTheBatchCoordinatesOfEachTriangle) {
  PlaceEntry(1, {0, 0, 5});
  PlaceEntry(2, {-1, 0, 5});
  PlaceEntry(3, {-1, 1, 5});
  PlaceEntry(4, {3, 0, 4});
  for (float &s : rs.batch.s) s = -1.0f;

  // Off: the batch coordinates are left alone.
  rs.vertices.GeometryMode = 0;
  Execute(geometry::Triangle4_Family5, 0xB1000001, 0x00000032);
  EXPECT_EQ(rs.batch.s[0], -1.0f);

  // On: (1, 2, 3) then the degenerate (4, 4, 1) at batch positions 3 to 5.
  rs.batch.count = 0;
  rs.vertices.GeometryMode = kGeometryTextureGen;
  Execute(geometry::Triangle4_Family5, 0xB1000041, 0x00001432);
  ASSERT_EQ(Queued(), (std::vector<int32_t>{1, 2, 3, 4, 4, 1}));
  EXPECT_FLOAT_EQ(rs.batch.s[0], 0.5f);
  EXPECT_FLOAT_EQ(rs.batch.t[0], 0.5f);
  EXPECT_FLOAT_EQ(rs.batch.s[3], 0.8f);
  EXPECT_FLOAT_EQ(rs.batch.t[3], 0.5f);
}

TEST_F(FamilyFive, ListLoadsColorIndexedVerticesAndQueuesGeneratedCoordinates) {
  // Through the table: colour base, two vertex loads, G_TRI4 with texture
  // generation. The end of the list flushes; the batch keeps its
  // coordinates.
  for (Matrix4 &m : rs.matrices.ModelviewStack) m = kIdentityMatrix;
  rs.matrices.Projection = kIdentityMatrix;
  rs.matrices.CombinedDirty = 1;
  PokeBytes(host.rdram, kColorsAt + 4, {10, 20, 30, 255});
  PokeIndexedVertex(host.rdram, kVerticesAt, 0, 0, 5, 4);
  PokeIndexedVertex(host.rdram, kVerticesAt + 12, -1, 0, 5, 4);
  PokeIndexedVertex(host.rdram, kVerticesAt + 24, -1, 1, 5, 4);
  List(5, kListAt)
      .vtxcolorbase(kColorsAt)
      .vtx(1, 3, kVerticesAt)
      .setgeometrymode(DisplayListEncoder::G_TEXTURE_GEN)
      .tri4({{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}})
      .enddl();
  RunList(5, kListAt);
  EXPECT_EQ(rs.vertices.VertexBuffer[3].r, 10 / 255.0f);
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 3),
            (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FLOAT_EQ(rs.batch.s[0], 0.5f);
  EXPECT_FLOAT_EQ(rs.batch.t[0], 0.5f);
}

TEST_F(FamilyFive, OtherModeLowShiftsAndTheBlendFactorsEveryTime) {
  struct Case {
    uint32_t shift;
    uint32_t before, w1, after;
  };
  const Case cases[] = {
      {16, 0x12345678, 0xFFFFFFFF, 0x12345678},  // no field at 16
      {22, 0x12345678, 0xABCD0000, 0xABCD5678},  // the blender word
      {22, 0x12345678, 0x0000FFFF, 0x00005678},  // only the upper half
      {0, 0x12345678, 0x00000001, 0x12345679},  {2, 0x12345678, 0x00000004, 0x1234567C},
      {3, 0x12345678, 0xFFFFFFFF, 0xFFFFFFF8},
  };
  for (const Case &c : cases) {
    rs.rdp.OtherModeL = c.before;
    rs.blender.BlendSrc = GL_ONE;
    rs.blender.BlendDst = GL_ZERO;
    Execute(geometry::SetOtherModeL_Family5, 0xB9000000 | c.shift << 8, c.w1);
    EXPECT_EQ(rs.rdp.OtherModeL, c.after) << "shift " << c.shift;
    EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_SRC_ALPHA)) << "shift " << c.shift;
    EXPECT_EQ(rs.blender.BlendDst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
  }
  // The blend factors are reset even for the opaque render mode that family
  // 0 keeps them for; the depth bits still set the depth test.
  rs.rdp.OtherModeL = 0;
  rs.blender.BlendSrc = GL_ONE;
  Execute(geometry::SetOtherModeL_Family5, 0xB9000300, 0x05000010);
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(FamilyFive, OtherModeHighSetsTheCycleTypeAndLeavesDepthWrites) {
  rs.rdp.OtherModeL = 0;  // no depth update: family 0 would turn writes off
  backend::SetDepthMask(true);
  Execute(dlist::FamilyTableFor(5)->handlers[0xBA], 0xBA001402, 0x00200000);
  EXPECT_EQ(rs.rdp.CycleType, 2u);
  EXPECT_EQ(rs.rdp.OtherModeH & 0x300000, 0x200000u);
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_TRUE);
}

}  // namespace
}  // namespace kova::test
