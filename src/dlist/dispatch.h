// Command tables: one per microcode family, indexed by opcode (w0 >> 24).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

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
using DispatchTable = std::array<CommandHandler, 256>;

// A family's table and its batch policy: queued triangles are drawn before a
// command whose FlushWhenQueued entry is set, and before any command once
// more than kFlushThreshold indices are queued. Its traits are what the
// family's microcode does differently outside its own commands.
struct FamilyTable {
  DispatchTable handlers;
  std::array<bool, 256> FlushWhenQueued;
  FamilyTraits traits;
};

inline constexpr int kFamilyCount = 9;
inline constexpr int32_t kFlushThreshold = 200;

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

// Batch policies.
// Families whose triangle commands accumulate: flush before any other opcode.
void FlushBeforeOtherThan(FamilyTable &family, std::initializer_list<uint8_t> triangleOpcodes);
// Families that draw each triangle command on its own: flush before every opcode.
void FlushBeforeEvery(FamilyTable &family);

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
