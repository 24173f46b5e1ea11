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
// Nor may a list that loops over heavy commands: a task also stops once it
// has transformed this many vertices, drawn this many triangles, rectangles
// and backgrounds, or moved this many pixels: render-target pixels covered
// by rectangles and backgrounds, texels staged, bytes loaded into texture
// memory. A console frame has at most some thousands of triangles and a few
// loads of 4 KiB of texture memory each.
inline constexpr uint32_t kMaxVerticesPerTask = 1'000'000;
inline constexpr uint32_t kMaxPrimitivesPerTask = 500'000;
inline constexpr uint64_t kMaxPixelsPerTask = uint64_t{1} << 30;  // 1024 whole targets
// A palette load counts as this many pixels: its checksums and colour tables
// are recomputed over the whole palette.
inline constexpr uint64_t kPaletteLoadPixels = 4096;

// Adds work to a counter that stops at its bound (so it cannot wrap) and
// ends the task there. Inline: a triangle command counts every triangle.
template <typename Count>
void CountWork(Count &done, Count bound, Count work) {
  done = std::min(done, bound) + work;
  if (done >= bound) rs.engine.TaskEnded = 1;
}

// The work of the current task; past a bound the task ends after the
// current command.
inline void CountVertices(uint32_t count) {
  CountWork(rs.engine.task.VerticesLoaded, kMaxVerticesPerTask, count);
}
inline void CountPrimitives(uint32_t count) {
  CountWork(rs.engine.task.PrimitivesDrawn, kMaxPrimitivesPerTask, count);
}
inline void CountPixels(uint64_t pixels) {
  CountWork(rs.engine.task.PixelsMoved, kMaxPixelsPerTask, pixels);
}

uint32_t ResolveSegment(uint32_t address);
void CallList(uint32_t address);
void BranchList(uint32_t address);
void EndList();
void SkipCommands(uint32_t count);
void DispatchCommand(uint32_t address);

}  // namespace kova
