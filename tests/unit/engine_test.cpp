#include "dlist/engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/engine_api.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "settings/identify.h"

namespace kova::test {
namespace {

using DisplayListEngine = EngineTest;

TEST_F(DisplayListEngine, EndAtFirstCommandRunsOneCommandInEveryFamily) {
  for (int family = 0; family < dlist::kFamilyCount; ++family) {
    List(family, 0x1000).enddl().spnoop().spnoop();
    RunList(family, 0x1000);
    EXPECT_EQ(rs.engine.task.CommandsRun, 1u) << "family " << family;
    EXPECT_TRUE(rs.engine.TaskEnded);
  }
}

TEST_F(DisplayListEngine, ThreeZeroWordsEndTheTaskAfterTheZeroCommand) {
  RunList(0, 0x2000);  // nothing written there: all zero
  EXPECT_EQ(rs.engine.task.CommandsRun, 1u);

  // A zero command followed by a nonzero word is just a no-op.
  List(0, 0x3000).spnoop().raw(0xC0000000, 0).enddl();
  RunList(0, 0x3000);
  EXPECT_EQ(rs.engine.task.CommandsRun, 3u);
}

// Lists at 0x10000 + 0x100 * level; each calls the next, then ends.
void WriteNestedCalls(Memory &rdram, int family, int levels) {
  for (int level = 0; level <= levels; ++level) {
    DisplayListEncoder list(rdram, family, 0x10000 + 0x100 * level);
    if (level < levels) list.dl(0x10000 + 0x100 * (level + 1));
    list.spnoop().raw(0xC0000000, 1).enddl();
  }
}

TEST_F(DisplayListEngine, FifteenNestedCallsRunAndTheSixteenthIsSkipped) {
  // Levels 0 to 15: every list runs its call, a no-op pair and its end.
  WriteNestedCalls(host.rdram, 0, 15);
  RunList(0, 0x10000);
  EXPECT_EQ(rs.engine.task.CommandsRun, 15u * 4 + 3);

  // A sixteenth nested call: the list at level 16 is never entered, the
  // list that made the call goes on.
  WriteNestedCalls(host.rdram, 0, 16);
  RunList(0, 0x10000);
  EXPECT_EQ(rs.engine.task.CommandsRun, 16u * 4 + 0);
}

TEST_F(DisplayListEngine, BranchAtDepthThreeReplacesTheLevelAndEndReturnsToTwo) {
  List(0, 0x1000).dl(0x1100).enddl();
  List(0, 0x1100).dl(0x1200).enddl();
  List(0, 0x1200).dl(0x1300).spnoop().raw(0xC0000000, 0).enddl();
  List(0, 0x1300).branch(0x1400).enddl().enddl();  // the ends here never run
  List(0, 0x1400).enddl();
  RunList(0, 0x1000);
  // 0x1000: dl, 0x1100: dl, 0x1200: dl, 0x1300: branch, 0x1400: end,
  // 0x1200: noop, C0, end, 0x1100: end, 0x1000: end.
  EXPECT_EQ(rs.engine.task.CommandsRun, 10u);
}

TEST_F(DisplayListEngine, DisplayListWithParameterTwoOrMoreDoesNothing) {
  List(0, 0x4000).spnoop().raw(0xC0000000, 0).enddl();
  for (uint8_t p : {2, 3, 0xFF}) {
    List(0, 0x1000).dlParam(p, 0x4000).enddl();
    RunList(0, 0x1000);
    EXPECT_EQ(rs.engine.task.CommandsRun, 2u) << "p = " << int{p};
  }
}

TEST_F(DisplayListEngine, ResolveSegmentFallsBackToSegmentZero) {
  rs.engine.SegmentTable[0] = 0x100000;
  rs.engine.SegmentTable[5] = 0xFFFFFFFF;
  EXPECT_EQ(ResolveSegment(0x05000010), 0x100010u);
  rs.engine.SegmentTable[5] = 0x200000;
  EXPECT_EQ(ResolveSegment(0x05000010), 0x200010u);
  // The whole address, segment byte included, is added; the mask removes it.
  rs.engine.SegmentTable[0xF] = 0x7FFFF0;
  EXPECT_EQ(ResolveSegment(0xFF000020), (0xFF000020u + 0x7FFFF0u) & 0x7FFFFF);
  EXPECT_LE(ResolveSegment(0xFFFFFFFF), 0x7FFFFFu);
}

TEST_F(DisplayListEngine, SegmentedCallUsesTheSegmentBase) {
  rs.engine.SegmentTable[6] = 0x20000;
  List(0, 0x20100).spnoop().raw(0xC0000000, 0).enddl();
  List(0, 0x1000).dl(0x06000100).enddl();
  RunList(0, 0x1000);
  EXPECT_EQ(rs.engine.task.CommandsRun, 5u);
}

TEST_F(DisplayListEngine, FamilyTwoCallsWithCount) {
  List(2, 0x4000).spnoop().raw(0xC0000000, 0).enddl();
  List(2, 0x1000).op(0xD5, 0x0003, 0x4000).enddl();
  RunList(2, 0x1000);
  EXPECT_EQ(rs.engine.task.CommandsRun, 5u);
}

// Each task makes its family's traits current, replacing the last task's;
// a family without a table has none.
TEST_F(DisplayListEngine, EachTaskPublishesItsFamilysTraits) {
  List(5, 0x1000).enddl();
  RunList(5, 0x1000);
  EXPECT_TRUE(rs.engine.Traits.SamplesFrameAsTexture);
  EXPECT_TRUE(rs.engine.Traits.GeneratedCoordsPerTriangle);
  EXPECT_FALSE(rs.engine.Traits.SqueezesRectangles);
  List(6, 0x1000).enddl();
  RunList(6, 0x1000);
  EXPECT_FALSE(rs.engine.Traits.SamplesFrameAsTexture);
  EXPECT_TRUE(rs.engine.Traits.SqueezesRectangles);
  EXPECT_TRUE(rs.engine.Traits.TrianglesCarryCoords);
  dlist::SelectFamily(dlist::kFamilyCount);
  EXPECT_EQ(rs.engine.Table, nullptr);
  EXPECT_FALSE(rs.engine.Traits.SqueezesRectangles);
  EXPECT_FALSE(rs.engine.Traits.TrianglesCarryCoords);
}

struct PolicyCase {
  int family;
  uint8_t opcode;
  int32_t queued;
  bool flushes;
};

TEST(BatchPolicy, FlushesByFamilyOpcodeAndCount) {
  const PolicyCase cases[] = {
      {0, 0xBF, 3, false},  {0, 0xB1, 6, false},  {0, 0xB5, 3, false},   {0, 0x04, 3, true},
      {0, 0x04, 0, false},  {0, 0xBF, 201, true}, {0, 0xBF, 200, false}, {1, 0xB5, 3, false},
      {2, 0xB1, 3, false},  {3, 0xBF, 3, false},  {5, 0xBF, 3, false},   {5, 0xE4, 3, true},
      {4, 0x05, 3, false},  {4, 0x06, 3, false},  {4, 0x07, 3, false},   {4, 0xBF, 3, true},
      {4, 0x01, 3, true},   {4, 0x05, 201, true}, {6, 0xBF, 3, true},    {6, 0x00, 0, false},
      {7, 0x10, 3, true},   {7, 0x05, 3, true},   {8, 0x01, 3, true},    {8, 0xB8, 200, false},
      {8, 0x05, 201, true}, {8, 0xD7, 3, false},  {8, 0x05, 3, false},   {8, 0xFF, 3, true},
  };
  for (const PolicyCase &c : cases) {
    EXPECT_EQ(dlist::BatchPolicyFlushes(*dlist::FamilyTableFor(c.family), c.opcode, c.queued),
              c.flushes)
        << "family " << c.family << " opcode " << std::hex << int{c.opcode} << std::dec
        << " queued " << c.queued;
  }
}

TEST_F(DisplayListEngine, FamilyEightKeepsQueuedTrianglesAcrossOtherCommandsUntilTheTaskEnds) {
  // Six entries queued before the task; the list's triangle lands behind
  // them unless something drew them first. Whatever is queued is drawn when
  // the task ends.
  List(8, 0x1000).spnoop().raw(0xE7000000, 0).tri1(7, 8, 9).enddl();
  rs.batch.count = 6;
  RunList(8, 0x1000);
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index + 6, rs.batch.index + 9),
            (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(rs.batch.count, 0);

  rs.batch.count = 201;
  RunList(8, 0x1000);
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 3),
            (std::vector<int32_t>{7, 8, 9}));

  List(0, 0x1000).spnoop().raw(0xE7000000, 0).tri1(7, 8, 9).enddl();
  rs.batch.count = 6;
  RunList(0, 0x1000);
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 3),
            (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(rs.batch.count, 0);
}

TEST_F(DisplayListEngine, LightCountAboveHundredIsResetAfterTheCommand) {
  for (int32_t count : {101, -1, 1000}) {
    rs.vertices.LightCount = count;
    List(0, 0x1000).enddl();
    RunList(0, 0x1000);
    EXPECT_EQ(rs.vertices.LightCount, 0) << count;
  }
  rs.vertices.LightCount = 100;
  RunList(0, 0x1000);
  EXPECT_EQ(rs.vertices.LightCount, 100);
}

TEST_F(DisplayListEngine, UnknownFamilyRunsNoCommandButRaisesInterrupts) {
  List(0, 0x1000).spnoop().raw(0xC0000000, 0).enddl();
  // A family without a table runs nothing, however it was selected.
  for (int family : {9, -2, 1000, INT32_MAX, INT32_MIN}) {
    rs.settings.MicrocodeFamily = family;
    rs.engine.task.CommandsRun = 1;
    dlist::RunTask(0x1000);
    EXPECT_EQ(rs.engine.task.CommandsRun, 1u) << family;
  }
  // From the settings file such a family is not set: the task waits for the
  // user, and a test program's bounded wait ends with no family; the host
  // still gets both interrupts.
  settings::BoundUnknownMicrocodeWait(1);
  InterruptLog().clear();
  rs.engine.task.CommandsRun = 7;  // a task that runs starts it again from 0
  RunList(9, 0x1000);
  settings::BoundUnknownMicrocodeWait(kTestPromptsBeforeGivingUp);
  EXPECT_EQ(rs.engine.task.CommandsRun, 7u);
  EXPECT_EQ(InterruptLog().size(), 2u);
}

TEST_F(DisplayListEngine, ListThatNeverEndsStopsAtTheCommandBound) {
  List(0, 0x1000).branch(0x1000);
  RunList(0, 0x1000);
  EXPECT_EQ(rs.engine.task.CommandsRun, kMaxCommandsPerTask);
  EXPECT_EQ(InterruptLog().size(), 2u);
}

TEST_F(DisplayListEngine, CommandsAtTheEndOfRdramReadZeroPastIt) {
  // The last command of RDRAM: its look-ahead words lie past the 8 MiB.
  PokeWord(host.rdram, 0x7FFFF8, 0xE7000000);
  PokeWord(host.rdram, 0x7FFFFC, 0x12345678);
  RunList(0, 0x7FFFF8);
  EXPECT_EQ(rs.engine.w0, 0u);  // wrapped to address 0, an empty list
  EXPECT_EQ(rs.engine.task.CommandsRun, 2u);

  // Addresses are masked to 23 bits: 0x80001000 is 0x1000.
  List(0, 0x1000).enddl();
  RunList(0, 0x80001000);
  EXPECT_EQ(rs.engine.task.CommandsRun, 1u);
}

TEST_F(DisplayListEngine, LookAheadWordsAreTheNextTwoCommandsSecondWords) {
  List(0, 0x1000).raw(0xB8000000, 0x11).raw(0xC0000000, 0x22).raw(0xC0000000, 0x33);
  RunList(0, 0x1000);
  EXPECT_EQ(rs.engine.w1, 0x11u);
  EXPECT_EQ(rs.engine.NextW1, 0x22u);
  EXPECT_EQ(rs.engine.NextNextW1, 0x33u);
}

TEST_F(DisplayListEngine, TaskStartSetsDepthBitsAndResetsPerTaskState) {
  rs.rdp.OtherModeL = 0;
  rs.rdp.FramebufferTextureFlag = 1;
  rs.matrices.ModelviewIndex = 5;
  rs.vertices.PerspNorm = 3.0f;
  List(0, 0x1000).enddl();
  RunList(0, 0x1000);
  EXPECT_EQ(rs.rdp.OtherModeL & 0x30, 0x30u);
  EXPECT_EQ(rs.rdp.FramebufferTextureFlag, 0u);
  EXPECT_EQ(rs.matrices.ModelviewIndex, 0);
  EXPECT_EQ(rs.vertices.PerspNorm, 1.0f);
}

TEST_F(DisplayListEngine, SkipCommandsAdvancesTheCurrentLevel) {
  rs.engine.StackDepth = 2;
  rs.engine.DisplayListStack[2] = 0x7FFFF8;
  SkipCommands(2);
  EXPECT_EQ(rs.engine.DisplayListStack[2], 0x8u);
}

TEST_F(DisplayListEngine, ResetAtCartridgeCloseRestoresTheLoadDefaults) {
  rs.matrices.ModelviewIndex = 3;
  rs.matrices.ModelviewStack[3].m[0] = 7.0f;
  rs.batch.count = 9;
  rt.batch.VertexArraysReady = 1;
  rs.textures.Tiles[4].load_kind = RDP_LOADTILE;
  dlist::ResetEngineState();
  EXPECT_EQ(rs.matrices.ModelviewStack[3].m[0], 1.0f);
  EXPECT_EQ(rs.matrices.ModelviewIndex, 0);
  EXPECT_TRUE(rs.matrices.CombinedDirty);
  EXPECT_EQ(rs.batch.count, 0);
  EXPECT_EQ(rt.batch.VertexArraysReady, 0u);
  EXPECT_EQ(rs.textures.Tiles[4].load_kind, RDPTD_LOAD_NOT_SET);
  EXPECT_EQ(rs.textures.CurrentTileIndex, 0);
  EXPECT_EQ(rs.vertices.LightCount, 1);
  EXPECT_TRUE(rs.engine.TaskEnded);
  for (uint32_t base : rs.engine.SegmentTable) EXPECT_EQ(base, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kova::test
