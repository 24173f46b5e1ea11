// Command tables: one per microcode family, indexed by opcode (w0 >> 24).
#pragma once

#include <array>
#include <cstdint>

#include "core/state/family_traits.h"

namespace kova::dlist {

// Handlers read w0, w1 and the look-ahead words from rs.engine.
//
// A handler is named after the command layout it decodes: Command_FamilyN
// decodes the command as family N's microcode lays it out (its opcode, where
// its fields sit, how its indices are scaled). Every table whose family lays
// the command out the same way maps the same handler, whatever its own
// number: families 2, 7 and 8 map family 4's layouts, for one. Where two
// handlers decode one layout, the name says what the variant adds
// (Triangle1OrPalette_Family4 beside Triangle1_Family4). A handler without a
// suffix decodes a command laid out alike in every family that maps it.
using CommandHandler = void (*)();

// What a command is to the triangle batch, one bit each, so that a family's
// batch policy is the set of roles it flushes before.
enum BatchRole : uint8_t {
  kOtherCommand = 1,
  // One of the family's triangle commands: they queue into the batch, so
  // that a run of them is drawn by one flush.
  kTriangleCommand = 2,
  // Rewrites the vertex entries queued triangles name, or leaves the colour
  // image they are drawn into: they are drawn before it even where the
  // batch is kept across other commands.
  kRewritesQueued = 4,
};

// One opcode's row of a family's table: its handler and its role. A
// handler alone is the row of a command of no particular role.
struct CommandRow {
  CommandHandler handler = nullptr;
  BatchRole batch = kOtherCommand;

  constexpr CommandRow() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): t[opcode] = handler;
  constexpr CommandRow(CommandHandler h) : handler(h) {}
  constexpr CommandRow(CommandHandler h, BatchRole role) : handler(h), batch(role) {}
};
using CommandRows = std::array<CommandRow, 256>;
using DispatchTable = std::array<CommandHandler, 256>;

// Batch policies: the roles of the commands that queued triangles are drawn
// before. In every family they are also drawn before any command once more
// than kFlushThreshold indices are queued.
// Triangle commands accumulate; any other command flushes.
inline constexpr uint8_t kFlushBeforeAllButTriangles = kOtherCommand | kRewritesQueued;
// Each triangle command draws on its own.
inline constexpr uint8_t kFlushBeforeEvery = kOtherCommand | kTriangleCommand | kRewritesQueued;
// Kept across other commands, but those that rewrite what is queued.
inline constexpr uint8_t kFlushBeforeRewrites = kRewritesQueued;

// What a family's filler writes: a row for each opcode, the batch policy,
// and the traits, what the family's microcode does differently outside its
// own commands.
struct FamilyRows {
  CommandRows rows;
  uint8_t FlushRoles = kFlushBeforeAllButTriangles;
  FamilyTraits traits;
};

// A family's table as the walk reads it, built once from its rows: the
// handlers, and for each opcode whether queued triangles are drawn before
// it (the policy applied to its row's role), in arrays of their own so that
// each command's dispatch reads one 8-byte pointer and one flag.
struct FamilyTable {
  DispatchTable handlers;
  std::array<bool, 256> FlushWhenQueued;
  FamilyTraits traits;
};

inline constexpr int32_t kFlushThreshold = 200;
// The tables' count.
using kova::kFamilyCount;

// The table of a family 0 to 8; null for any other value.
const FamilyTable *FamilyTableFor(int32_t family);
// Makes a family current: its table (null for an unknown family) and its
// traits (all off for an unknown family) into rs.engine. Every task starts
// with it; tests that choose a family directly call it too.
void SelectFamily(int32_t family);

// dispatch_shared.cpp
void EmptyCommand();
// Fills every slot with the empty handler and 0xC0-0xFF with the rasteriser
// commands all families share.
void FillShared(CommandRows &rows);

// table_family0.cpp ... table_family8.cpp
void FillFamily0(FamilyRows &family);
void FillFamily1(FamilyRows &family);
void FillFamily2(FamilyRows &family);
void FillFamily3(FamilyRows &family);
void FillFamily4(FamilyRows &family);
void FillFamily5(FamilyRows &family);
void FillFamily6(FamilyRows &family);
void FillFamily7(FamilyRows &family);
void FillFamily8(FamilyRows &family);

}  // namespace kova::dlist

namespace kova::dlist {

// Whether the queued triangles are drawn before a command with this opcode.
inline bool BatchPolicyFlushes(const FamilyTable &family, uint32_t opcode, int32_t queued) {
  return queued > kFlushThreshold || (queued > 0 && family.FlushWhenQueued[opcode & 0xFF]);
}

}  // namespace kova::dlist
