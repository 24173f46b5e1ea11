// Combiner decode: a cache miss (a full table decode) and a cache hit.
#include <benchmark/benchmark.h>

#include "core/render_state.h"
#include "pixel/combiner.h"

namespace kova::test {
namespace {

void SetKeys(uint32_t color1, uint32_t alpha1, uint32_t color2, uint32_t alpha2) {
  rs.combiner.keys = {color1, alpha1, color2, alpha2, color1 | alpha1 << 16, color2 | alpha2 << 16};
}

// Two-cycle, a pair from the specific tables for both parts: every rule is
// tried before the last lookup. Forgetting the cached mode makes every
// decode miss.
void BM_DecodeCombinerMiss(benchmark::State &state) {
  ResetRenderState();
  SetKeys(0xE4F1, 0x209, 0x0C05, 0x738);
  for (auto _ : state) {
    rs.combiner.CachedMode = 0xFFFFFFFF;
    benchmark::DoNotOptimize(pixel::DecodeCombiner(1));
  }
}
BENCHMARK(BM_DecodeCombinerMiss);

void BM_DecodeCombinerHit(benchmark::State &state) {
  ResetRenderState();
  SetKeys(0xE4F1, 0x209, 0x0C05, 0x738);
  pixel::DecodeCombiner(1);
  for (auto _ : state) benchmark::DoNotOptimize(pixel::DecodeCombiner(1));
}
BENCHMARK(BM_DecodeCombinerHit);

}  // namespace
}  // namespace kova::test
