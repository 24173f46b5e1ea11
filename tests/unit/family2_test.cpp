// Family 2's list call with a command count at 0xD5.
#include "geometry/family2.h"

#include <gtest/gtest.h>

#include "core/render_state.h"
#include "dlist/engine.h"
#include "engine_fixture.h"

namespace kova::test {
namespace {

constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kCalledAt = 0x2400;

using FamilyTwo = EngineTest;

TEST_F(FamilyTwo, CallWithCountRunsTheWholeSegmentedListAndReturns) {
  // A count of one: the called list still runs to its own end.
  List(2, kCalledAt + 0x40)
      .moveword(6, 5 << 2, 0x55)
      .moveword(6, 6 << 2, 0x66)
      .moveword(6, 7 << 2, 0x77)
      .enddl();
  List(2, kListAt)
      .moveword(6, 4 << 2, kCalledAt)
      .dl_count(0x04000040, 1)
      .moveword(6, 6 << 2, 0x99)
      .enddl();
  RunList(2, kListAt);
  EXPECT_EQ(rs.engine.SegmentTable[5], 0x55u);
  EXPECT_EQ(rs.engine.SegmentTable[7], 0x77u);
  EXPECT_EQ(rs.engine.SegmentTable[6], 0x99u) << "the caller continues after the call";
  EXPECT_EQ(rs.engine.task.CommandsRun, 8u);
}

TEST_F(FamilyTwo, CallWithCountIsIgnoredWhenSixteenLevelsAreInUse) {
  rs.engine.w0 = 0xD5000003;
  rs.engine.w1 = kCalledAt;
  rs.engine.StackDepth = 15;
  rs.engine.DisplayListStack[15] = kListAt;
  geometry::CallListWithCount();
  EXPECT_EQ(rs.engine.StackDepth, 15);
  EXPECT_EQ(rs.engine.DisplayListStack[15], kListAt);
}

TEST_F(FamilyTwo, ObjectMatrixLoadsAtOpcodeFiveAndFromTheMemoryCommandIndexZero) {
  // Full 24-byte object records: position at bytes 16 and 18 in quarter pixels.
  constexpr uint32_t kRecords = 0x3000;
  PokeHalf(host.rdram, kRecords + 16, 40 << 2);
  PokeHalf(host.rdram, kRecords + 18, 24 << 2);
  PokeHalf(host.rdram, kRecords + 0x40 + 16, static_cast<uint16_t>(-12 << 2));
  PokeHalf(host.rdram, kRecords + 0x40 + 18, 100 << 2);

  // Index 0 of G_MOVEMEM loads the record in this family (not in family 4).
  List(2, kListAt).raw(0xDC170000, 0x80000000 | kRecords).enddl();
  RunList(2, kListAt);
  EXPECT_EQ(rs.matrices.ObjectPosition.x, 40.0f);
  EXPECT_EQ(rs.matrices.ObjectPosition.y, 24.0f);

  List(2, kListAt).raw(0x05170000, 0x80000000 | (kRecords + 0x40)).enddl();
  RunList(2, kListAt);
  EXPECT_EQ(rs.matrices.ObjectPosition.x, -12.0f);
  EXPECT_EQ(rs.matrices.ObjectPosition.y, 100.0f);

  // The memory command's word must be exact.
  List(2, kListAt).raw(0xDC170100, 0x80000000 | kRecords).enddl();
  RunList(2, kListAt);
  EXPECT_EQ(rs.matrices.ObjectPosition.x, -12.0f);
}

}  // namespace
}  // namespace kova::test
