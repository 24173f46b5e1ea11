#include "dlist/engine.h"

#include <algorithm>
#include <cstring>

#include "backend/backend.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "framebuffer/presentation.h"
#include "framebuffer/render_targets.h"
#include "geometry/family4.h"
#include "geometry/light_trace.h"
#include "geometry/matrix.h"
#include "pixel/batch.h"
#include "rdp/state_commands.h"
#include "screen/screen_geometry.h"
#include "texture/tiles.h"

namespace kova {

namespace {

// The address is already masked; look-ahead words past the end of RDRAM
// read as 0 rather than wrapping to its start. Returns the next command's
// first word. Inline: every command of a task is fetched here.
[[gnu::always_inline]] inline uint32_t FetchCommand(const mem::View &rdram, uint32_t address) {
  EngineState &engine = rs.engine;
  if (rdram.size >= 24 && address <= rdram.size - 24 && rdram.base != nullptr) [[likely]] {
    // The command and both look-ahead words inside RDRAM: read straight.
    uint32_t words[6];
    std::memcpy(words, rdram.base + address, sizeof words);
    engine.w0 = words[0];
    engine.w1 = words[1];
    engine.NextW1 = words[3];
    engine.NextNextW1 = words[5];
    return words[2];
  }
  engine.w0 = mem::Read32(rdram, address);
  engine.w1 = mem::Read32(rdram, address + 4);
  engine.NextW1 = mem::Read32(rdram, address + 12);
  engine.NextNextW1 = mem::Read32(rdram, address + 20);
  return mem::Read32(rdram, address + 8);
}

// The current level's next command: where the walk fetches next.
uint32_t &CurrentLevel() {
  EngineState &engine = rs.engine;
  return engine.DisplayListStack[static_cast<uint32_t>(engine.StackDepth) & (kStackLevels - 1)];
}

// Counts one more command of the task; at the task's bound the task ends,
// and the answer is true. Inline: the walk counts every command here.
[[gnu::always_inline]] inline bool CountCommand(EngineState &engine) {
  if (++engine.task.CommandsRun < kMaxCommandsPerTask) return false;
  engine.TaskEnded = 1;
  return true;
}

}  // namespace

void SetSegment(uint32_t segment, uint32_t base) { rs.engine.SegmentTable[segment & 15] = base; }

uint32_t ResolveSegment(uint32_t address) {
  uint32_t base = rs.engine.SegmentTable[(address >> 24) & (kSegmentCount - 1)];
  if (base == 0xFFFFFFFF) base = rs.engine.SegmentTable[0];
  return (address + base) & mem::kRdramMask;
}

void CallList(uint32_t address) {
  const auto depth = static_cast<uint32_t>(rs.engine.StackDepth + 1);
  if (depth >= kStackLevels) return;  // sixteen levels in use: ignored
  rs.engine.StackDepth = static_cast<int32_t>(depth);
  rs.engine.DisplayListStack[depth] = address;
}

void BranchList(uint32_t address) { CurrentLevel() = address; }

void EndList() {
  if (rs.engine.StackDepth == 0) {
    rs.engine.TaskEnded = 1;
  } else {
    --rs.engine.StackDepth;
  }
}

void SkipCommands(uint32_t count) {
  uint32_t &next = CurrentLevel();
  next = (next + 8 * count) & mem::kRdramMask;
}

void RunCommandsAt(uint32_t address, uint32_t count) {
  EngineState &engine = rs.engine;
  const dlist::FamilyTable *family = engine.Table;
  if (family == nullptr || engine.InlineNesting >= kMaxInlineNesting) return;
  ++engine.InlineNesting;
  uint32_t &level = CurrentLevel();
  const uint32_t resume = level;
  const mem::View rdram = mem::Rdram();
  uint32_t a = address & mem::kRdramMask;
  // Each command counts before it runs, so that a run that runs itself ends
  // at the task's bound. The walk ends a task at its work bound after the
  // command in progress, which may be a run: the run stops there too.
  for (uint32_t k = 0; k < count; ++k) {
    if (CountCommand(engine) || engine.task.Cost >= kMaxCostPerTask) break;
    level = a;
    FetchCommand(rdram, a);
    family->handlers[engine.w0 >> 24]();
    a = (a + 8) & mem::kRdramMask;
  }
  level = resume;
  --engine.InlineNesting;
}

}  // namespace kova

namespace kova::dlist {

void ClearSegments() {
  for (uint32_t &base : rs.engine.SegmentTable) base = 0;
}

void RunTask(uint32_t address) {
  if (mem::ReadRegister(rs.host.VI_ORIGIN_REG) != 0) screen::UpdateGeometryFromVideo();
  framebuffer::PresentFinishedFrame();
  // A new render resolution applies from this frame on.
  framebuffer::FollowRenderResolution();
  geometry::BeginTaskGeometry();

  SelectFamily(rs.settings.MicrocodeFamily);
  const FamilyTable *family = rs.engine.Table;
  if (family == nullptr) return;  // no table for an unknown family: nothing runs

  EngineState &engine = rs.engine;
  engine.StackDepth = 0;
  engine.DisplayListStack[0] = address;
  engine.TaskEnded = 0;
  engine.task = {};
  rdp::BeginTaskModes();
  screen::ApplyDisplayBounds();
  backend::SetMatrixMode(GL_PROJECTION);
  backend::LoadIdentity();
  const ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[rs.framebuffer.CurrentSlot];
  screen::UseImageScale(slot.ScaleX, slot.ScaleY);
  // Degenerate video registers: start again from the default geometry.
  if (rs.screen.ScaleX * rs.screen.ScaleY < 0.1f) screen::ResetScreenGeometry();

  // The host's memory stays where it is for the whole task.
  const mem::View rdram = mem::Rdram();
  do {
    uint32_t depth = static_cast<uint32_t>(engine.StackDepth);
    if (depth >= kStackLevels) {
      depth = 0;
      engine.StackDepth = 0;
      engine.TaskEnded = 1;
    }
    const uint32_t a = engine.DisplayListStack[depth] & mem::kRdramMask;
    const uint32_t nextW0 = FetchCommand(rdram, a);
    // Three zero words in a row: the list has run into empty memory.
    if ((engine.w0 | engine.w1 | nextW0) == 0) [[unlikely]] {
      depth = 0;
      engine.StackDepth = 0;
      engine.TaskEnded = 1;
    }
    engine.DisplayListStack[depth] = (a + 8) & mem::kRdramMask;
    const uint32_t opcode = engine.w0 >> 24;
    if (BatchPolicyFlushes(*family, opcode, rs.batch.count)) pixel::FlushBatch();
    family->handlers[opcode]();
    if (rs.vertices.LightCount > kMaxLightCount) rs.vertices.LightCount = 0;
    CountCommand(engine);
  } while (!engine.TaskEnded);
  // Triangles still queued belong to this task's frame and vertices.
  if (rs.batch.count > 0) pixel::FlushBatch();
  geometry::EndTaskLightTrace();
}

void StopTask() { rs.engine.TaskEnded = 1; }

void ResetEngineState() {
  geometry::ResetGeometryAtCartridgeClose();
  for (uint32_t &base : rs.engine.SegmentTable) base = 0xFFFFFFFF;
  texture::ResetTilesAtCartridgeClose();
  geometry::ForgetBackgroundTextures();
  pixel::ResetBatch();
  rs.engine.StackDepth = 0;
  rs.engine.TaskEnded = 1;
  backend::SetMatrixMode(GL_PROJECTION);
  backend::LoadIdentity();
  backend::SetMatrixMode(GL_MODELVIEW);
  backend::LoadIdentity();
}

}  // namespace kova::dlist
