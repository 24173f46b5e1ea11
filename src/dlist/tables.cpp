#include <array>

#include "core/render_state.h"
#include "dlist/dispatch.h"

namespace kova::dlist {

namespace {

using FillFamily = void (*)(FamilyTable &);

constexpr FillFamily kFillers[kFamilyCount] = {
    FillFamily0, FillFamily1, FillFamily2, FillFamily3, FillFamily4,
    FillFamily5, FillFamily6, FillFamily7, FillFamily8,
};

std::array<FamilyTable, kFamilyCount> BuildTables() {
  std::array<FamilyTable, kFamilyCount> tables{};
  for (int family = 0; family < kFamilyCount; ++family) {
    FillShared(tables[family].handlers);
    kFillers[family](tables[family]);
    ApplyBatchPolicy(tables[family]);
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
  rs.engine.Traits = table != nullptr ? table->traits : FamilyTraits{};
}

}  // namespace kova::dlist
