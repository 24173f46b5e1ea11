// Display-list engine state: the walk over a task's lists.
#pragma once

#include <cstdint>

#include "core/state/family_traits.h"

namespace kova {

namespace dlist {
struct FamilyTable;
}  // namespace dlist

// The kinds of work a command can make the plugin or the driver do, each
// charged to the task at its own cost (core/engine_api.h).
enum class WorkKind : uint32_t {
  Vertex,         // a vertex loaded: transformed, lit, its texture coordinates made
  Triangle,       // a triangle drawn by one pass of a flush
  Draw,           // one OpenGL draw: a flush's pass, a rectangle, a line, a background
  DrawnPixel,     // a render-target pixel inside a drawn shape's bounding box
  LoadedByte,     // a byte copied into texture memory
  ChecksumWord,   // a word summed into a texture's or a palette's checksum
  DecodedTexel,   // a texel decoded from texture memory or a background image
  MergedTexel,    // a texel of two textures merged into one
  RescaledPixel,  // a pixel read or written by a resample to power-of-two size
  UploadedTexel,  // a texel handed to OpenGL
  NewTexture,     // a texture made, and one freed to keep the cache within its budget
  StagedTexel,    // a background texel staged and summed
  ImageSwitch,    // a colour image left and another one's target bound
};
inline constexpr uint32_t kWorkKinds = 13;

// What the current task has done, bounded so that no display list can run
// for ever nor hold the host for long: commands, and the cost of the work
// they ask for. Zeroed at task start.
struct TaskCounters {
  uint32_t CommandsRun = 0;
  uint64_t Cost = 0;                 // of all the work, in the units of kWorkCost
  uint64_t Amount[kWorkKinds] = {};  // of each kind of work
};

// Levels of the display-list stack: the task's own list and fifteen called
// lists.
inline constexpr uint32_t kStackLevels = 16;
// Segments of segmented addresses, numbered by bits 24-27.
inline constexpr uint32_t kSegmentCount = 16;
// Runs of inline commands inside runs of inline commands: a run this deep
// runs no further run, so that the walk of runs stays within a few calls of
// the handler (family 6).
inline constexpr uint32_t kMaxInlineNesting = 4;

struct EngineState {
  uint32_t w0 = 0;  // first word of the command being executed, opcode on top
  uint32_t w1 = 0;
  uint32_t NextW1 = 0;                           // second word of the following command
  uint32_t NextNextW1 = 0;                       // second word of the command after that
  uint32_t DisplayListStack[kStackLevels] = {};  // next command to fetch at each level
  int32_t StackDepth = 0;
  uint32_t TaskEnded = 0;
  uint32_t InlineNesting = 0;  // inline command runs in progress, one inside another
  uint32_t SegmentTable[kSegmentCount] = {};
  // Physical address recorded by G_RDPHALF_1 for the next G_BRANCH_Z; kept
  // across tasks.
  uint32_t BranchAddress = 0;
  const dlist::FamilyTable *Table = nullptr;  // table of the current family
  FamilyTraits Traits;                        // the current family's, from its table
  TaskCounters task;
};

}  // namespace kova
