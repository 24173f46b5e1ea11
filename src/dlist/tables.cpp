/*
 * Turns the family fillers' rows into flat dispatch tables and makes one of them current. All the
 * tables are built together at the first lookup and live until the program ends. SelectFamily then
 * points the render state at one and copies its traits there.
 */
#include <array>

#include "core/render_state.h"
#include "dlist/dispatch.h"

namespace kova::dlist {

namespace {

using FillFamily = void (*)(FamilyRows &);

constexpr FillFamily kFillers[kFamilyCount] = {
    FillFamily0, FillFamily1, FillFamily2, FillFamily3, FillFamily4,
    FillFamily5, FillFamily6, FillFamily7, FillFamily8,
};

FamilyTable TableOf(const FamilyRows &family) {
  FamilyTable table{};
  for (size_t opcode = 0; opcode < family.rows.size(); ++opcode) {
    const CommandRow &row = family.rows[opcode];
    table.handlers[opcode] = row.handler;
    // One bit shared by the row's role and the family's FlushRoles is enough to set the flag.
    table.FlushWhenQueued[opcode] = (row.batch & family.FlushRoles) != 0;
  }
  table.traits = family.traits;
  return table;
}

std::array<FamilyTable, kFamilyCount> BuildTables() {
  std::array<FamilyTable, kFamilyCount> tables{};
  for (int family = 0; family < kFamilyCount; ++family) {
    FamilyRows rows;
    // The shared rows go in first, so a family's own entries replace them.
    FillShared(rows.rows);
    kFillers[family](rows);
    tables[family] = TableOf(rows);
  }
  return tables;
}

}  // namespace

const FamilyTable *FamilyTableFor(int32_t family) {
  static const std::array<FamilyTable, kFamilyCount> tables = BuildTables();
  if (family < 0 || family >= kFamilyCount) return nullptr;
  return &tables[family];
}

void SelectFamily(int32_t family) {
  const FamilyTable *table = FamilyTableFor(family);
  rs.engine.Table = table;
  // An unknown family resets the traits, so the previous family's do not linger.
  rs.engine.Traits = table != nullptr ? table->traits : FamilyTraits{};
}

}  // namespace kova::dlist
