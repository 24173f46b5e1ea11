// Engine dispatch of state-only commands straight from RDRAM.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "settings_file_support.h"
#include "test_host.h"

namespace kova::test {
namespace {

struct Command {
  uint32_t w0;
  uint32_t w1;
};

// Runs family-0 tasks whose list repeats the commands the given number of
// times; one item per command dispatched.
void RunRepeatedList(benchmark::State &state, int repeats,
                     std::initializer_list<Command> commands) {
  ResetRenderState();
  TestHost host;
  InitiateGFX(host.Info());
  DisplayListEncoder list(host.rdram, 0, 0x1000);
  for (int i = 0; i < repeats; ++i) {
    for (const Command &c : commands) list.raw(c.w0, c.w1);
  }
  list.enddl();
  host.SetDisplayList(0x1000);
  UseFreshSettingsFile();
  WriteCartridgeFamily(0);
  for (auto _ : state) ProcessDList();
  const int64_t perTask = static_cast<int64_t>(repeats) * static_cast<int64_t>(commands.size()) + 1;
  state.SetItemsProcessed(state.iterations() * perTask);
}

void BM_EngineDispatchOfSyncCommands(benchmark::State &state) {
  RunRepeatedList(state, 10000, {{0xE7000000, 0}});  // G_RDPPIPESYNC
}
BENCHMARK(BM_EngineDispatchOfSyncCommands);

void BM_EngineDispatchOfRdpStateCommands(benchmark::State &state) {
  RunRepeatedList(state, 2000,
                  {
                      {0xFA0000FF, 0x336699CC},  // G_SETPRIMCOLOR
                      {0xFB000000, 0x10203040},  // G_SETENVCOLOR
                      {0xF7000000, 0xFFFEFFFE},  // G_SETFILLCOLOR
                      {0xFD10013F, 0x00100000},  // G_SETTIMG
                      {0xEE000000, 0x12340000},  // G_SETPRIMDEPTH
                  });
}
BENCHMARK(BM_EngineDispatchOfRdpStateCommands);

}  // namespace
}  // namespace kova::test
