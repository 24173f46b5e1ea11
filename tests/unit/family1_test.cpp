// Family 1's own commands and the triangle decodes families 1, 2 and 3
// share: halved and divided-by-five indices, the quadrangle, the recorded
// branch, the end command at 0xDF and the other-mode word without its depth
// update.
#include "geometry/family1.h"

#include <gtest/gtest.h>

#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "engine_fixture.h"
#include "geometry/family2.h"
#include "geometry/family4.h"
#include "gl_fixture.h"

namespace kova::test {
namespace {

// Checks how families 1, 2 and 3 decode their triangle commands, how a recorded branch calls a
// list, and which handlers sit in the command tables. Two routes lead into the code under test: a
// handler called directly with `w0` and `w1` set by hand, or a list written to emulated memory and
// run as a whole task. The results are read from the shared state `rs`: batch entries, segment
// bases, stack depth and command count. That choice matters for the batch, because a whole task
// empties it at the end while a direct call leaves it filled.
constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kCalledAt = 0x2000;

// Copies only the entries counted by `rs.batch.count`, so it is of use after a direct handler
// call. After RunList the count is 0 and the result would be empty.
std::vector<int32_t> Queued() {
  return std::vector<int32_t>(rs.batch.index, rs.batch.index + rs.batch.count);
}

// The first n batch entries, still readable after the flush that emptied it.
std::vector<int32_t> Drawn(int n) {
  return std::vector<int32_t>(rs.batch.index, rs.batch.index + n);
}

// The base SetUp runs before the GL context is begun. A failed ASSERT_TRUE in SetUp makes gtest
// skip the test body, so no test here runs without GL.
class TriangleFamilies : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(BeginGlTest());
  }
  void TearDown() override { EndGlTest(); }
};

TEST_F(TriangleFamilies, IndexBytesDecodeAsEachFamilyScalesThem) {
  struct Case {
    int family;
    uint32_t w0, w1;
    std::vector<int32_t> indices;
  };
  // A quadrangle a, b, c, d queues (a, b, c) and (d, a, c). In 0x03020406 the byte 0x03 halves to
  // 1 and its lost low bit enters the next entry as 128, so 0x02 gives 1 + 128 = 129. Family 2
  // divides whole bytes and carries nothing: 0xFE is 254, and 254 / 5 gives 50.
  const Case cases[] = {
      // Family 1 (and 3): bytes halved, the top byte of w1 a flag.
      {1, 0xBF000000, 0x00020406, {1, 2, 3}},
      {1, 0xBF000000, 0xFF020406, {1, 2, 3}},
      {1, 0xBF000000, 0x00FE0307, {127, 1, 3}},  // odd bytes lose their low bit
      {1, 0xB1000204, 0x00060810, {0, 1, 2, 3, 4, 8}},
      {1, 0xB1000204, 0xFF06080A, {0, 1, 2, 3, 4, 5}},  // the top byte of w1 not read
      {1, 0xB5000000, 0x00020406, {0, 1, 2, 3, 0, 2}},
      {1, 0xB5FFFFFF, 0xFEFCFAF8, {127, 126, 125, 124, 127, 125}},
      // Each later entry takes the low bit of the byte above it as 128.
      {1, 0xB5000000, 0x03020406, {1, 129, 2, 3, 1, 2}},
      {1, 0xB5000000, 0x02030507, {1, 1, 130, 131, 1, 130}},
      {3, 0xBF000000, 0x00020406, {1, 2, 3}},
      {3, 0xB5000000, 0x00020406, {0, 1, 2, 3, 0, 2}},
      // Family 2: bytes divided by five.
      {2, 0xBF000000, 0x00050A0F, {1, 2, 3}},
      {2, 0xBF000000, 0xFFFE0904, {50, 1, 0}},
      {2, 0xB1000A14, 0x00191E23, {0, 2, 4, 5, 6, 7}},
      {2, 0xB5000000, 0x00050A0F, {0, 1, 2, 3, 0, 2}},
      {2, 0xB5000000, 0xFF0A0509, {51, 2, 1, 1, 51, 1}},
  };
  for (const Case &c : cases) {
    rs.batch.count = 0;
    rs.engine.w0 = c.w0;
    rs.engine.w1 = c.w1;
    // The top byte of `w0` is the opcode and picks the table row. Calling the handler without the
    // engine means nothing flushes, so the queued entries can be compared directly.
    dlist::FamilyTableFor(c.family)->handlers[c.w0 >> 24]();
    EXPECT_EQ(Queued(), c.indices)
        << "family " << c.family << std::hex << " " << c.w0 << " " << c.w1;
  }
}

TEST_F(TriangleFamilies, QuadAppendsWhatTheMatchingTriangleTwoAppends) {
  for (int family : {1, 2, 3}) {
    List(family, kListAt).quad(9, 4, 30, 17).enddl();
    RunList(family, kListAt);
    // Copied now because the second list writes its entries over the same places in the batch.
    const std::vector<int32_t> quad = Drawn(6);
    List(family, kListAt).tri2(9, 4, 30, 17, 9, 30).enddl();
    RunList(family, kListAt);
    EXPECT_EQ(quad, Drawn(6)) << "family " << family;
    EXPECT_EQ(quad, (std::vector<int32_t>{9, 4, 30, 17, 9, 30})) << "family " << family;
  }
}

TEST_F(TriangleFamilies, TriangleCommandsAccumulateIntoOneBatchUntilAnotherCommand) {
  // Had anything been drawn between them, each command would have started
  // the batch again at its first entry.
  for (int family : {1, 2, 3}) {
    // The no-op between the triangles forces a flush. The last triangle therefore starts again at
    // entry 0, and 20, 21, 22 replace 1, 2, 3.
    List(family, kListAt)
        .tri1(1, 2, 3)
        .quad(4, 5, 6, 7)
        .tri2(8, 9, 10, 11, 12, 13)
        .spnoop()
        .tri1(20, 21, 22)
        .enddl();
    RunList(family, kListAt);
    EXPECT_EQ(rs.batch.count, 0) << "the end of the list drew the last batch";
    EXPECT_EQ(Drawn(3), (std::vector<int32_t>{20, 21, 22})) << "family " << family;
    rs.batch.index[0] = -1;
    // With no other command in between, 3 + 6 + 6 = 15 entries stand one behind another before the
    // end command draws them.
    List(family, kListAt).tri1(1, 2, 3).quad(4, 5, 6, 7).tri2(8, 9, 10, 11, 12, 13).enddl();
    RunList(family, kListAt);
    EXPECT_EQ(Drawn(15), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 4, 6, 8, 9, 10, 11, 12, 13}))
        << "family " << family;
  }
}

// The branch target sets segment 5 and segment 6; the command after the
// branch sets segment 6 again, so its value shows which ran last.
class BranchZ : public EngineTest {
 protected:
  // Word 6 of moveword addresses the segment table by byte offset, four bytes per segment, hence
  // the shift by 2.
  void WriteTarget(uint32_t address) {
    List(1, address).moveword(6, 5 << 2, 0x55).moveword(6, 6 << 2, 0x66).enddl();
  }
  // 0x55 shows that the target ran. 0x77 rather than 0x66 shows that the caller went on
  // afterwards, so the branch acts as a call and not as a jump.
  void ExpectTaken(const char *what) {
    EXPECT_EQ(rs.engine.SegmentTable[5], 0x55u) << what;
    EXPECT_EQ(rs.engine.SegmentTable[6], 0x77u) << what;
  }
};

TEST_F(BranchZ, CallsTheRecordedListAndReturnsToTheCommandAfterIt) {
  WriteTarget(kCalledAt);
  List(1, kListAt).rdphalf_1(kCalledAt).branch_z(3, 0x7FFF).moveword(6, 6 << 2, 0x77).enddl();
  RunList(1, kListAt);
  ExpectTaken("segment 0 address");
  EXPECT_EQ(rs.engine.BranchAddress, kCalledAt);
  // Four commands in the calling list and three in the target.
  EXPECT_EQ(rs.engine.task.CommandsRun, 7u);
}

TEST_F(BranchZ, RecordedAddressIsTranslatedThroughItsSegment) {
  WriteTarget(kCalledAt + 0x100);
  List(1, kListAt)
      .moveword(6, 3 << 2, kCalledAt)
      .rdphalf_1(0x03000100)
      .branch_z(0, 0)
      .moveword(6, 6 << 2, 0x77)
      .enddl();
  RunList(1, kListAt);
  // The field holds the translated address: 0x03000100 plus the base 0x2000, masked to 23 bits, is
  // 0x2100.
  EXPECT_EQ(rs.engine.BranchAddress, kCalledAt + 0x100);
  ExpectTaken("segment 3");
}

TEST_F(BranchZ, AddressLastsAcrossTasksAndStartsAtZero) {
  // Before any G_RDPHALF_1 the branch calls address 0.
  WriteTarget(0);
  List(1, kListAt).branch_z(0, 0).moveword(6, 6 << 2, 0x77).enddl();
  RunList(1, kListAt);
  ExpectTaken("address 0");

  // Segment bases outlive a task, so the 0x55 from the first run must be cleared before checking
  // that recording alone runs no target.
  rs.engine.SegmentTable[5] = 0;
  WriteTarget(kCalledAt);
  List(1, kListAt).rdphalf_1(kCalledAt).enddl();
  RunList(1, kListAt);
  EXPECT_EQ(rs.engine.SegmentTable[5], 0u) << "recording alone calls nothing";
  List(1, kListAt).branch_z(0, 0).moveword(6, 6 << 2, 0x77).enddl();
  RunList(1, kListAt);
  ExpectTaken("address of the previous task");
}

TEST_F(BranchZ, NotTakenWhenSixteenLevelsAreInUse) {
  rs.engine.BranchAddress = kCalledAt;
  // Depth counts from 0, so 15 means that all sixteen levels are taken. The refused branch must
  // leave both the depth and the current level's address as they were.
  rs.engine.StackDepth = 15;
  rs.engine.DisplayListStack[15] = kListAt;
  dlist::BranchZCommand();
  EXPECT_EQ(rs.engine.StackDepth, 15);
  EXPECT_EQ(rs.engine.DisplayListStack[15], kListAt);
  // One level is still free: the branch moves to level 15 and overwrites its address with the
  // recorded one.
  rs.engine.StackDepth = 14;
  dlist::BranchZCommand();
  EXPECT_EQ(rs.engine.StackDepth, 15);
  EXPECT_EQ(rs.engine.DisplayListStack[15], kCalledAt);
}

TEST_F(BranchZ, FamilyThreeRecordsTheAddressButHasNoBranchNorMicrocodeLoad) {
  WriteTarget(kCalledAt);
  // A marker value: a microcode load that took effect would put 1.0 here, as family 1's does
  // below.
  rs.matrices.Projection.m[0] = 3.0f;
  List(3, kListAt)
      .rdphalf_1(kCalledAt)
      .branch_z(0, 0)
      .load_ucode(0)
      .moveword(6, 6 << 2, 0x77)
      .enddl();
  RunList(3, kListAt);
  EXPECT_EQ(rs.engine.BranchAddress, kCalledAt);
  EXPECT_EQ(rs.engine.SegmentTable[5], 0u);
  EXPECT_EQ(rs.matrices.Projection.m[0], 3.0f);

  // Family 1's microcode load resets the projection.
  List(1, kListAt).load_ucode(0).enddl();
  RunList(1, kListAt);
  EXPECT_EQ(rs.matrices.Projection.m[0], 1.0f);
}

TEST_F(BranchZ, FamilyTwoRecordsAtE1AndIgnoresTheFamilyOneOpcodes) {
  // 0xB4 carries a different address, 0x1234. If family 2 recorded at that opcode too,
  // `BranchAddress` would no longer be `kCalledAt`.
  List(2, kListAt).rdphalf_1(kCalledAt).raw(0xB4000000, 0x1234).raw(0xB0000000, 0).enddl();
  RunList(2, kListAt);
  EXPECT_EQ(rs.engine.BranchAddress, kCalledAt);
  EXPECT_EQ(rs.engine.StackDepth, 0);
  EXPECT_EQ(rs.engine.task.CommandsRun, 4u);
}

TEST_F(BranchZ, FamilyOneEndsAListAtDFAsAtB8) {
  for (uint32_t end : {0xB8000000u, 0xDF000000u}) {
    rs.engine.SegmentTable[6] = 0;
    // The moveword behind the end command is a trap: segment 6 stays 0 only if the list really
    // stops there. The caller's own moveword then shows that the end returned one level instead of
    // ending the task.
    List(1, kCalledAt).raw(end, 0).moveword(6, 6 << 2, 0x66).enddl();
    List(1, kListAt).dl(kCalledAt).moveword(6, 5 << 2, 0x55).enddl();
    RunList(1, kListAt);
    EXPECT_EQ(rs.engine.SegmentTable[6], 0u) << std::hex << end;
    EXPECT_EQ(rs.engine.SegmentTable[5], 0x55u) << std::hex << end;
  }
}

TEST_F(TriangleFamilies, OtherModeHighLeavesTheDepthWriteMaskInFamiliesOneToThree) {
  for (int family : {1, 2, 3}) {
    rs.rdp.OtherModeH = 0;
    rs.rdp.CycleType = 0;
    rs.rdp.OtherModeL = 0;  // no depth update: family 0 would turn writes off
    backend::SetDepthMask(true);
    // The shift byte 0x14 is 20, which selects bits 20 and 21. `w1` has bit 21 set and bit 20
    // clear, so the field becomes 0x200000 and the cycle type 2.
    rs.engine.w0 = 0xBA001402;
    rs.engine.w1 = 0xFFEFFFFF;
    dlist::FamilyTableFor(family)->handlers[0xBA]();
    EXPECT_EQ(rs.rdp.OtherModeH, 0x200000u) << "family " << family;
    EXPECT_EQ(rs.rdp.CycleType, 2) << "family " << family;
    // Starts as false, the opposite of the expected value, so a query that wrote nothing would
    // fail the test.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask) << "family " << family;
  }
}

// Compares handler pointers without calling them, so neither the engine fixture nor GL is needed.
// The EmptyCommand rows matter as much as the others: 0xB0 and 0xDF branch and end a list in
// family 1 but must do nothing in family 3.
TEST(FamilyTables, RowsOfFamiliesOneToFourAndEight) {
  struct Row {
    int family;
    uint8_t opcode;
    dlist::CommandHandler handler;
  };
  const Row rows[] = {
      {1, 0xB0, dlist::BranchZCommand},
      {1, 0xB4, dlist::RecordBranchAddress},
      {1, 0xDF, dlist::EndDisplayListCommand},
      {1, 0xB3, dlist::EmptyCommand},
      {1, 0xBE, dlist::EmptyCommand},
      {1, 0x05, dlist::EmptyCommand},
      {2, 0xE1, dlist::RecordBranchAddress},
      {2, 0xD5, geometry::CallListWithCount},
      {2, 0xB2, dlist::EmptyCommand},
      {2, 0xB3, dlist::EmptyCommand},
      {2, 0xB4, dlist::EmptyCommand},
      {2, 0xD6, dlist::EmptyCommand},
      {2, 0xDD, dlist::EmptyCommand},
      {2, 0xE0, dlist::EmptyCommand},
      // The later layout's commands, as family 4 has them.
      {2, 0x05, geometry::LoadObjectMatrix},
      {2, 0xD9, geometry::GeometryMode_Family4},
      {2, 0xDA, geometry::MatrixOrYuvBlock_Family4},
      {2, 0xDC, geometry::MoveMemoryOrObjectMatrix_Family4},
      {2, 0xE2, geometry::SetOtherModeL_Family4},
      {2, 0xE3, geometry::SetOtherModeH_Family4},
      {3, 0xB4, dlist::RecordBranchAddress},
      {3, 0xAF, dlist::EmptyCommand},
      {3, 0xB0, dlist::EmptyCommand},
      {3, 0xB2, dlist::EmptyCommand},
      {3, 0xB3, dlist::EmptyCommand},
      {3, 0xDF, dlist::EmptyCommand},
      // The recorded branch of the later layout.
      {4, 0x04, dlist::BranchZCommand},
      {4, 0xE1, dlist::RecordBranchAddress},
      {8, 0xE1, dlist::RecordBranchAddress},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(dlist::FamilyTableFor(row.family)->handlers[row.opcode], row.handler)
        << "family " << row.family << std::hex << " opcode " << int{row.opcode};
  }
}

}  // namespace
}  // namespace kova::test
