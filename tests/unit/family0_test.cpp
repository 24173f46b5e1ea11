// Family 0's own commands: triangle decodes, the four-triangle mark, lines,
// geometry mode and culling, the other-mode words.
#include "geometry/family0.h"

#include <gtest/gtest.h>

#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "gl_fixture.h"
#include "handler_support.h"
#include "pixel/batch.h"

namespace kova::test {
namespace {

class FamilyZero : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(BeginGlTest());
  }
  void TearDown() override { EndGlTest(); }
};

TEST_F(FamilyZero, TriangleOneDividesEachIndexByTenAndIgnoresTheFlag) {
  struct Case {
    uint32_t w1;
    std::vector<int32_t> indices;
  };
  const Case cases[] = {
      {0x00000A14, {0, 1, 2}},
      {0xFF000A14, {0, 1, 2}},    // flag byte
      {0x00FAF009, {25, 24, 0}},  // 250, 240, 9: integer division
      {0x001E1E1E, {3, 3, 3}},
  };
  for (const Case &c : cases) {
    rs.batch.count = 0;
    Execute(geometry::Triangle1_Family0, 0xBF000000, c.w1);
    EXPECT_EQ(Queued(), c.indices) << std::hex << c.w1;
  }
}

TEST_F(FamilyZero, B1IsTriangleTwoUntilTheFirstFourTriangleCommandThenAlwaysFour) {
  // w0 bytes 0, 10, 20; w1 bytes 0, 30, 40, 50: six indices.
  Execute(geometry::Triangle2Or4_Family0, 0xB1000A14, 0x001E2832);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

  // w0 nibbles 1, 2, 0, 0; w1 nibbles, lowest first, 3 4 5 0 0 0 1 0: the
  // third triangle is (0, 0, 0) and skipped.
  rs.batch.count = 0;
  Execute(geometry::Triangle2Or4_Family0, 0xB1000021, 0x01000543);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{1, 3, 4, 2, 5, 0, 0, 1, 0}));

  // The same words that were a G_TRI2 are now four triangles of nibbles:
  // w0 nibbles 4, 1, 0, 0 and w1 nibbles 2, 3, 8, 2, 0, 0, 0, 0.
  rs.batch.count = 0;
  Execute(geometry::Triangle2Or4_Family0, 0xB1000014, 0x00002832);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{4, 2, 3, 1, 8, 2}));
}

TEST_F(FamilyZero, TrianglesAccumulateUntilAnotherCommandFlushes) {
  // The triangle and line commands share one batch; the end of the list
  // flushes it and the engine empties it. Had the batch been drawn between
  // the two commands, the second would have started again at entry 0.
  List(0, 0x1000).tri1(0, 1, 2).tri2(3, 4, 5, 6, 7, 8).line3d(0, 1).enddl();
  RunList(0, 0x1000);
  EXPECT_EQ(rs.batch.count, 0);
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 9),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(FamilyZero, BatchNeverGrowsPastItsCapacityNorQueuesEntriesOutsideTheVertexBuffer) {
  rs.batch.count = kBatchCapacity - 3;
  EXPECT_EQ(pixel::AppendTriangle(1, 2, 3), kBatchCapacity - 3);
  EXPECT_EQ(rs.batch.count, kBatchCapacity);
  EXPECT_EQ(pixel::AppendTriangle(4, 5, 6), -1);
  EXPECT_EQ(rs.batch.count, kBatchCapacity);

  rs.batch.count = 0;
  EXPECT_EQ(pixel::AppendTriangle(0, kVertexBufferSize, 1), -1);
  EXPECT_EQ(pixel::AppendTriangle(kVertexBufferSize - 1, 0, 1), 0);
  EXPECT_EQ(rs.batch.count, 3);

  // A list of nothing but triangle commands stays within the batch: the
  // engine flushes once more than 200 entries are queued.
  WriteCartridgeFamily(0);
  auto list = List(0, 0x1000);
  for (int k = 0; k < 200; ++k) list.raw(0xB1000021, 0x01000543);  // G_TRI4 from above
  list.enddl();
  rs.batch.count = 0;
  RunList(0, 0x1000);
  EXPECT_EQ(rs.batch.count, 0);
}

TEST_F(FamilyZero, GeometryModeSetsAndClearsBitsAndCulling) {
  GLint face = 0;
  // Each command records the culling; the pass drawn next applies it.
  Execute(geometry::SetGeometryMode, 0xB7000000, 0x3000);
  pixel::ApplyPassState();
  EXPECT_EQ(rs.vertices.GeometryMode, 0x3000u);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  glGetIntegerv(GL_CULL_FACE_MODE, &face);
  EXPECT_EQ(face, GL_FRONT_AND_BACK);

  Execute(geometry::ClearGeometryMode, 0xB6000000, 0x1000);
  pixel::ApplyPassState();
  EXPECT_EQ(rs.vertices.GeometryMode, 0x2000u);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  glGetIntegerv(GL_CULL_FACE_MODE, &face);
  EXPECT_EQ(face, GL_BACK);

  Execute(geometry::SetGeometryMode, 0xB7000000, 0x20004);
  Execute(geometry::ClearGeometryMode, 0xB6000000, 0x2000);
  pixel::ApplyPassState();
  EXPECT_EQ(rs.vertices.GeometryMode, 0x20004u);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  Execute(geometry::SetGeometryMode, 0xB7000000, 0x1000);
  pixel::ApplyPassState();
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  glGetIntegerv(GL_CULL_FACE_MODE, &face);
  EXPECT_EQ(face, GL_FRONT);
}

TEST(OtherModeFields, EachShiftSelectsItsMaskAndOthersNone) {
  struct Case {
    uint32_t shift, low, high;
  };
  const Case cases[] = {
      {0, 0x3, 0},       {1, 0, 0},         {2, 0x4, 0},      {3, 0xFFFFFFF8, 0}, {4, 0, 0x30},
      {5, 0, 0},         {6, 0, 0xC0},      {8, 0, 0x100},    {9, 0, 0xE00},      {12, 0, 0x3000},
      {14, 0, 0xC000},   {16, 0, 0x10000},  {17, 0, 0x60000}, {19, 0, 0x80000},   {20, 0, 0x300000},
      {22, 0, 0x400000}, {23, 0, 0x800000}, {24, 0, 0},       {255, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(geometry::OtherModeLMask(c.shift), c.low) << c.shift;
    EXPECT_EQ(geometry::OtherModeHMask(c.shift), c.high) << c.shift;
  }
}

TEST_F(FamilyZero, OtherModeLowReplacesTheFieldAndAppliesDepthAndBlendRecord) {
  // Shift 3: bits 0-2 kept, everything above from w1; the length byte is ignored.
  rs.rdp.OtherModeL = 0x00000007;
  Execute(geometry::SetOtherModeL_Family0, 0xB9000300, 0xABCD0030);
  EXPECT_EQ(rs.rdp.OtherModeL, 0xABCD0037u);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_TRUE(mask);
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_EQ(rs.blender.BlendDst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));

  // Shift 1 names no field: no bit changes, but the depth state is applied
  // again from the word (here: no compare, no update).
  rs.rdp.OtherModeL = 0x00000003;
  Execute(geometry::SetOtherModeL_Family0, 0xB9000101, 0xFFFFFFFF);
  EXPECT_EQ(rs.rdp.OtherModeL, 0x3u);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_FALSE(mask);

  // ForceDepth compares and writes whatever the word says.
  rs.settings.ForceDepth = 1;
  Execute(geometry::SetOtherModeL_Family0, 0xB9000101, 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_TRUE(mask);
  rs.settings.ForceDepth = 0;

  // Shifts 0 and 2 replace only their bits.
  rs.rdp.OtherModeL = 0xFFFFFFF0;
  Execute(geometry::SetOtherModeL_Family0, 0xB9000002, 0x00000002);
  EXPECT_EQ(rs.rdp.OtherModeL, 0xFFFFFFF2u);
  Execute(geometry::SetOtherModeL_Family0, 0xB9000201, 0xFFFFFFFF);
  EXPECT_EQ(rs.rdp.OtherModeL, 0xFFFFFFF6u);
}

TEST_F(FamilyZero, OtherModeLowKeepsTheBlendRecordForTheOpaquePassThroughWord) {
  for (uint32_t word : {0x05000000u, 0x05500000u, 0xF5F00000u}) {
    rs.blender.BlendSrc = GL_ONE;
    rs.blender.BlendDst = GL_ZERO;
    Execute(geometry::SetOtherModeL_Family0, 0xB9000300, word);
    EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_ONE)) << std::hex << word;
    EXPECT_EQ(rs.blender.BlendDst, static_cast<uint32_t>(GL_ZERO)) << std::hex << word;
  }
  Execute(geometry::SetOtherModeL_Family0, 0xB9000300, 0x04000000);
  EXPECT_EQ(rs.blender.BlendSrc, static_cast<uint32_t>(GL_SRC_ALPHA));
}

TEST_F(FamilyZero, OtherModeHighReplacesTheFieldSetsCycleTypeAndDepthWrites) {
  rs.rdp.OtherModeH = 0;
  rs.rdp.CycleType = 0;
  rs.rdp.OtherModeL = 0;
  backend::SetDepthMask(true);
  // Bit 21 set, bit 20 clear: copy mode. Bits outside the field are ignored.
  Execute(geometry::SetOtherModeH_Family0, 0xBA001402, 0xFFEFFFFF);
  EXPECT_EQ(rs.rdp.OtherModeH, 0x200000u);
  EXPECT_EQ(rs.rdp.CycleType, 2);
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_FALSE(mask);

  // Another field leaves the cycle type alone.
  rs.rdp.OtherModeL = 0x20;
  Execute(geometry::SetOtherModeH_Family0, 0xBA000C02, 0xFFFFFFFF);
  EXPECT_EQ(rs.rdp.OtherModeH, 0x203000u);
  EXPECT_EQ(rs.rdp.CycleType, 2);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_TRUE(mask);
}

TEST_F(FamilyZero, TableRowsReachTheirHandlers) {
  const dlist::FamilyTable &table = *dlist::FamilyTableFor(0);
  EXPECT_EQ(table.handlers[0xBF], geometry::Triangle1_Family0);
  EXPECT_EQ(table.handlers[0xB1], geometry::Triangle2Or4_Family0);
  EXPECT_EQ(table.handlers[0xB5], geometry::Line3D_Family0);
  EXPECT_EQ(table.handlers[0xB6], geometry::ClearGeometryMode);
  EXPECT_EQ(table.handlers[0xB7], geometry::SetGeometryMode);
  EXPECT_EQ(table.handlers[0xB9], geometry::SetOtherModeL_Family0);
  EXPECT_EQ(table.handlers[0xBA], geometry::SetOtherModeH_Family0);
  EXPECT_EQ(table.handlers[0x09], geometry::SpriteOutline_Family0);
  for (uint32_t opcode :
       {0x00u, 0x02u, 0x05u, 0x08u, 0x0Au, 0x80u, 0xAFu, 0xB0u, 0xB2u, 0xB3u, 0xB4u, 0xBEu}) {
    EXPECT_EQ(table.handlers[opcode], dlist::EmptyCommand) << std::hex << opcode;
  }
}

TEST_F(FamilyZero, BranchAtTheTopLevelReplacesTheListAndSegmentSixIsSet) {
  // The commands after the branch never run.
  List(0, 0x1000).moveword(6, 6 << 2, 0x00123456).branch(0x2000).raw(0xBC000006, 0).enddl();
  List(0, 0x2000).enddl();
  RunList(0, 0x1000);
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);
  EXPECT_EQ(rs.engine.SegmentTable[6], 0x00123456u);
}

}  // namespace
}  // namespace kova::test
