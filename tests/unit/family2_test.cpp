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
  EXPECT_EQ(rs.engine.CommandsRun, 8u);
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

}  // namespace
}  // namespace kova::test
