// What command handlers may ask of the display-list engine: the address of
// a segmented pointer, the lists they call, branch to or end, commands they
// consume, and the work of the task. Defined in dlist/engine.cpp, the
// counting of work here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/render_state.h"

namespace kova {

// A list that never ends (a branch to itself, say) must not hang the host:
// a task stops after this many commands, far more than any real frame runs.
inline constexpr uint32_t kMaxCommandsPerTask = 4'000'000;

// Nor may a list that asks for heavy work hold the host for long: each
// piece of work a command makes the plugin or the driver do adds its cost
// to the task's, and the task stops once that reaches kMaxCostPerTask.
// The unit is one render-target pixel drawn and blended: about a sixth of a
// nanosecond on a 15-core machine with llvmpipe on all its cores, where the
// costs were measured (bench/task_bench.cpp). There the bound is less than
// half a second of work, and the heaviest real frames cost about a
// twentieth of it.
#if defined(KOVA_INSTRUMENTED)
// Built with the sanitizers, the plugin's own work runs up to 30 times
// slower: an eighth of the bound keeps its tasks within seconds, and real
// frames still inside it.
inline constexpr uint64_t kMaxCostPerTask = 2'000'000'000 / 8;
#else
inline constexpr uint64_t kMaxCostPerTask = 2'000'000'000;
#endif
// Cost of one of each kind of work, by WorkKind.
inline constexpr uint64_t kWorkCost[kWorkKinds] = {
    200,         // Vertex
    1'000,       // Triangle: set up and binned by the rasteriser
    20'000,      // Draw: the state it sets and restores, the driver's calls
    1,           // DrawnPixel
    1,           // LoadedByte
    15,          // ChecksumWord
    12,          // DecodedTexel
    70,          // MergedTexel
    150,         // RescaledPixel: gluScaleImage's box filter
    6,           // UploadedTexel
    23'000,      // NewTexture: made, uploaded to, deleted
    150,         // StagedTexel: filled, summed, and the texture refilled
    19'000'000,  // ImageSwitch: the queued drawing finished, the image copied out
};

// Adds amount of one kind of work to the task; past the bound the task ends
// after the current command. No one piece of work comes near the cap on
// amount, and the cost stops at the bound before each addition, so no sum
// can wrap. Inline: every flush and load counts.
inline void CountWork(WorkKind kind, uint64_t amount) {
  TaskCounters &task = rs.engine.task;
  const auto k = static_cast<uint32_t>(kind);
  amount = std::min<uint64_t>(amount, UINT32_MAX);
  task.Amount[k] += amount;
  task.Cost = std::min(task.Cost, kMaxCostPerTask) + amount * kWorkCost[k];
  if (task.Cost >= kMaxCostPerTask) rs.engine.TaskEnded = 1;
}

uint32_t ResolveSegment(uint32_t address);
// Sets segment (0 to 15) to the physical address base.
void SetSegment(uint32_t segment, uint32_t base);
void CallList(uint32_t address);
void BranchList(uint32_t address);
void EndList();
void SkipCommands(uint32_t count);
// Runs count commands stored one after another from the physical address,
// through the current table and without the batch policy, as part of the
// command in progress: while each runs, the current level holds its
// address; afterwards the level holds what it held before, so the list
// continues after the command in progress (a list called from the run is
// entered first). Every command counts towards the task's bound; the run
// stops early at that bound or at the work bound. A run inside
// kMaxInlineNesting runs runs nothing.
void RunCommandsAt(uint32_t address, uint32_t count);

}  // namespace kova
