// Engine dispatch of state-only commands straight from RDRAM.
#include <benchmark/benchmark.h>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "settings_file_support.h"
#include "test_host.h"

namespace kova::test {
namespace {

void BM_EngineDispatchOfSyncCommands(benchmark::State &state) {
  ResetRenderState();
  TestHost host;
  InitiateGFX(host.Info());
  constexpr int kCommands = 10000;
  DisplayListEncoder list(host.rdram, 0, 0x1000);
  for (int i = 0; i < kCommands; ++i) list.raw(0xE7000000, 0);  // G_RDPPIPESYNC
  list.enddl();
  host.SetDisplayList(0x1000);
  UseFreshSettingsFile();
  WriteCartridgeFamily(0);
  for (auto _ : state) ProcessDList();
  state.SetItemsProcessed(state.iterations() * (kCommands + 1));
}
BENCHMARK(BM_EngineDispatchOfSyncCommands);

}  // namespace
}  // namespace kova::test
