// Family 8: the rows it borrows from families 0, 1 and 4, its word command,
// and triangles queued across other commands until more than 200 indices.
#include <gtest/gtest.h>

#include <vector>

#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_gl_fixture.h"
#include "geometry_data.h"
#include "handler_support.h"
#include "pixel/batch.h"

namespace kova::test {
namespace {

constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kRecordAt = 0x2000;
constexpr uint32_t kVerticesAt = 0x3000;
// A batch entry no triangle of these lists names; still a real vertex.
constexpr uint16_t kUnwritten = kVertexBufferSize - 1;

using FamilyEight = EngineGlTest;

TEST_F(FamilyEight, TriangleRowsDecodeAsFamilyFourWithoutThePaletteCheck) {
  PokeWord(host.rdram, kRecordAt, 0x30);  // an object palette mark in family 4
  struct Case {
    uint32_t w0, w1;
    std::vector<int32_t> indices;
  };
  const Case cases[] = {
      {0x05020406, kRecordAt, {1, 2, 3}},
      {0x07000204, 0x0006080A, {0, 1, 2, 3, 4, 5}},
      {0xB1000204, 0x0006080A, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    rs.batch.count = 0;
    ExecuteRow(8, c.w0, c.w1);
    EXPECT_EQ(Queued(), c.indices) << std::hex << c.w0;
  }
  rs.batch.count = 0;
  ExecuteRow(4, 0x05020406, kRecordAt);
  EXPECT_EQ(rs.batch.count, 0);
}

TEST_F(FamilyEight, GeometryModeRowsOnlySetOrClearBits) {
  struct Case {
    uint32_t w0, w1, mode;
    GLenum face;
  };
  const Case cases[] = {
      {0xD9000000, 0x2000, 0x22004, GL_BACK},  // w0's low bits would clear all in family 4
      {0xB7000000, 0x3000, 0x23004, GL_FRONT_AND_BACK},
      {0xB6000000, 0x2000, 0x20004, 0},
      {0xD9FFFFFF, 0x400, 0x20404, 0},  // the later layout's culling bits mean nothing here
  };
  for (const Case &c : cases) {
    rs.vertices.GeometryMode = 0x20004;
    ExecuteRow(8, c.w0, c.w1);
    pixel::ApplyPassState();  // as the pass drawn next does
    EXPECT_EQ(rs.vertices.GeometryMode, c.mode) << std::hex << c.w0 << " " << c.w1;
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.face != 0) << std::hex << c.w0 << " " << c.w1;
    if (c.face != 0) {
      GLint face = 0;
      glGetIntegerv(GL_CULL_FACE_MODE, &face);
      EXPECT_EQ(static_cast<GLenum>(face), c.face);
    }
  }
}

TEST_F(FamilyEight, WordCommandCountsLightsWithoutMarkingThemAndKeepsEarlierLightColors) {
  rs.vertices.LightsDirty = 0;
  ExecuteRow(8, 0xDB020000, 72);
  EXPECT_EQ(rs.vertices.LightCount, 3u);
  EXPECT_EQ(rs.vertices.LightsDirty, 0u);
  ExecuteRow(8, 0xBC020000, 24 * 8);  // above 7 lights
  EXPECT_EQ(rs.vertices.LightCount, 0u);

  // G_MW_LIGHTCOL: light 2's colour with bit 0x400, else its copy.
  Light &light = rs.vertices.LightTable[2];
  light = {};
  ExecuteRow(8, 0xDB0A0000 | 2 << 13, 0xFF000000);
  EXPECT_EQ(light.color[0], 0.0f);
  EXPECT_EQ(light.copy[0], 1.0f);
  ExecuteRow(8, 0xDB0A0400 | 2 << 13, 0x00FF0000);
  EXPECT_EQ(light.color[1], 1.0f);
  EXPECT_EQ(rs.vertices.LightsDirty, 0u);
}

TEST_F(FamilyEight, BareMatrixWordAndObjectMatrixIndicesDoNothing) {
  rs.rdp.textureImage = {.format = 1, .size = 2, .width = 16, .address = 0x20000, .lineSize = 32};
  rs.framebuffer.colorImage.address = 0x100000;
  rs.framebuffer.colorImage.width = 320;
  PokeBytes(host.rdram, 0x20000, {128, 255, 128, 255});
  PokeHalf(host.rdram, 0x100000, 0xDEAD);
  PokeHalf(host.rdram, kRecordAt, 64);  // x = 16 in a short object record
  rs.matrices.ObjectPosition = {0, 0};

  ExecuteRow(8, 0xDC070002, 0x80000000 | kRecordAt);
  ExecuteRow(8, 0xDA000000, 0);
  EXPECT_EQ(rs.matrices.ObjectPosition.x, 0.0f);
  EXPECT_EQ(PeekHalf(host.rdram, 0x100000), 0xDEAD);

  // The same words in family 4 move the object and write the block.
  ExecuteRow(4, 0xDA000000, 0);
  EXPECT_EQ(PeekHalf(host.rdram, 0x100000), 0xFFFF);
  ExecuteRow(4, 0xDC070002, 0x80000000 | kRecordAt);
  EXPECT_EQ(rs.matrices.ObjectPosition.x, 16.0f);
}

// Where the batch stood when the list's triangles were queued: a flush
// empties it, so a triangle queued after one starts again at entry 0.
TEST_F(FamilyEight, TrianglesQueueAcrossOtherCommandsUntilMoreThan200Indices) {
  struct Case {
    int family;
    std::vector<int32_t> firstSix;
  };
  // tri1(0, 1, 2), G_TEXTURE, G_SETCOMBINE, a light count, tri1(3, 4, 5).
  const Case cases[] = {
      {8, {0, 1, 2, 3, 4, 5}},
      {4,
       {3, 4, 5, kUnwritten, kUnwritten, kUnwritten}},  // family 4 draws before every other command
  };
  for (const Case &c : cases) {
    std::fill(std::begin(rs.batch.index), std::end(rs.batch.index), kUnwritten);
    List(c.family, kListAt)
        .tri1(0, 1, 2)
        .texture(0x8000, 0x8000, 0, 1)
        .setcombine1(31, 31, 31, 4, 7, 7, 7, 4)
        .numlight(1)
        .tri1(3, 4, 5)
        .enddl();
    RunList(c.family, kListAt);
    EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 6), c.firstSix) << c.family;
    EXPECT_EQ(rs.batch.count, 0) << "drawn by the end of the task, family " << c.family;
  }

  // 67 triangles, 201 indices, with other commands between them: the
  // command after the 67th finds more than 200 queued and draws them first.
  std::fill(std::begin(rs.batch.index), std::end(rs.batch.index), kUnwritten);
  auto list = List(8, kListAt);
  for (uint32_t k = 0; k < 67; ++k) list.tri1(k % 30, 1, 2).spnoop();
  list.tri1(9, 9, 9).enddl();
  RunList(8, kListAt);
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 3),
            (std::vector<int32_t>{9, 9, 9}));
  EXPECT_EQ(rs.batch.index[3], 1);  // left from the 67 triangles drawn before
}

TEST_F(FamilyEight, VertexLoadsAndColorImagesDrawTheTrianglesQueuedBeforeThem) {
  for (uint32_t k = 0; k < 4; ++k) {
    PokeVertex(host.rdram, kVerticesAt + 16 * k, {1, 2, 3, 0, 0, 0, {255, 255, 255, 255}});
  }
  // The queued triangle names entries the load rewrites, or belongs to the
  // image being left.
  struct Case {
    const char *name;
    void (*between)(DisplayListEncoder &);
  };
  const Case cases[] = {
      {"G_VTX", [](DisplayListEncoder &l) { l.vtx(0, 4, kVerticesAt); }},
      {"G_VTX 0x04", [](DisplayListEncoder &l) { l.op(0x04, 4 << 12 | 8, kVerticesAt); }},
      {"G_MODIFYVTX", [](DisplayListEncoder &l) { l.modifyvtx(0x14, 1, 0x00010001); }},
      {"G_SETCIMG", [](DisplayListEncoder &l) { l.setcimg(0, 2, 320, 0x100000); }},
  };
  for (const Case &c : cases) {
    std::fill(std::begin(rs.batch.index), std::end(rs.batch.index), kUnwritten);
    auto list = List(8, kListAt);
    list.tri1(0, 1, 2);
    c.between(list);
    list.tri1(3, 4, 5).enddl();
    RunList(8, kListAt);
    EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 3),
              (std::vector<int32_t>{3, 4, 5}))
        << c.name;
  }
}

}  // namespace
}  // namespace kova::test
