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

// What a command is to the triangle batch.
enum BatchRole : uint8_t {
  kOtherCommand,
  // One of the family's triangle commands: they queue into the batch, so
  // that a run of them is drawn by one flush.
  kTriangleCommand,
  // Rewrites the vertex entries queued triangles name, or leaves the colour
  // image they are drawn into: they are drawn before it even where the
  // batch is kept across other commands.
  kRewritesQueued,
};

// One opcode's row of a table: its handler and its role. A row converts to
// its handler and calls it, so that a row reads as the handler it holds.
struct CommandRow {
  CommandHandler handler = nullptr;
  BatchRole batch = kOtherCommand;

  constexpr CommandRow() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a plain row is its handler.
  constexpr CommandRow(CommandHandler h) : handler(h) {}
  constexpr CommandRow(CommandHandler h, BatchRole role) : handler(h), batch(role) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  constexpr operator CommandHandler() const { return handler; }
  void operator()() const { handler(); }
};
using DispatchTable = std::array<CommandRow, 256>;

// When queued triangles are drawn before a command; in every family also
// before any command once more than kFlushThreshold indices are queued.
enum class BatchPolicy : uint8_t {
  BeforeAllButTriangles,  // triangle commands accumulate, any other command flushes
  BeforeEvery,            // each triangle command draws on its own
  BeforeRewrites,         // kept across other commands but those that rewrite what is queued
};

// A family's table and its batch policy, and FlushWhenQueued, the policy
// applied to each row when the tables are built. Its traits are what the
// family's microcode does differently outside its own commands.
struct FamilyTable {
  DispatchTable handlers;
  BatchPolicy policy = BatchPolicy::BeforeAllButTriangles;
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
void FillShared(DispatchTable &table);
// Sets FlushWhenQueued from the family's policy and its rows' roles.
void ApplyBatchPolicy(FamilyTable &family);

// table_family0.cpp ... table_family8.cpp
void FillFamily0(FamilyTable &family);
void FillFamily1(FamilyTable &family);
void FillFamily2(FamilyTable &family);
void FillFamily3(FamilyTable &family);
void FillFamily4(FamilyTable &family);
void FillFamily5(FamilyTable &family);
void FillFamily6(FamilyTable &family);
void FillFamily7(FamilyTable &family);
void FillFamily8(FamilyTable &family);

}  // namespace kova::dlist

namespace kova::dlist {

// Whether the queued triangles are drawn before a command with this opcode.
inline bool BatchPolicyFlushes(const FamilyTable &family, uint32_t opcode, int32_t queued) {
  return queued > kFlushThreshold || (queued > 0 && family.FlushWhenQueued[opcode & 0xFF]);
}

}  // namespace kova::dlist
