// Display-list engine state: the walk over a task's lists.
#pragma once

#include <cstdint>

#include "core/state/family_traits.h"

namespace kova {

namespace dlist {
struct FamilyTable;
}  // namespace dlist

// What the current task has done, bounded so that no display list can run
// for ever: commands, and the heavy work they ask for. Zeroed at task start.
struct TaskCounters {
  uint32_t CommandsRun = 0;
  uint32_t VerticesLoaded = 0;
  uint32_t PrimitivesDrawn = 0;  // triangles queued, rectangles, backgrounds
  uint64_t PixelsMoved = 0;      // covered, staged and loaded into texture memory
};

struct EngineState {
  uint32_t w0 = 0;  // first word of the command being executed, opcode on top
  uint32_t w1 = 0;
  uint32_t NextW1 = 0;                 // second word of the following command
  uint32_t NextNextW1 = 0;             // second word of the command after that
  uint32_t DisplayListStack[16] = {};  // next command to fetch at each level
  int32_t StackDepth = 0;
  uint32_t TaskEnded = 0;
  uint32_t SegmentTable[16] = {};
  // Physical address recorded by G_RDPHALF_1 for the next G_BRANCH_Z; kept
  // across tasks.
  uint32_t BranchAddress = 0;
  const dlist::FamilyTable *Table = nullptr;  // table of the current family
  FamilyTraits Traits;                        // the current family's, from its table
  TaskCounters task;
};

}  // namespace kova
