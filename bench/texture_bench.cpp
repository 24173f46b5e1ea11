// Texel conversion: decoding whole tiles out of texture memory.
#include <benchmark/benchmark.h>

#include "core/render_state.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova {
namespace {

// A 64 x 64 tile of the given format and size over Tmem filled with
// arbitrary bytes, and a palette of arbitrary entries.
void PrepareTile(uint8_t format, uint8_t size) {
  ResetRenderState();
  uint32_t seed = 12345;
  for (uint8_t &byte : rs.textures.Tmem) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  for (uint32_t slot = 0; slot < 256; ++slot) {
    rs.textures.Tlut.slots[slot] = static_cast<uint16_t>(slot * 0x9E37);
  }
  RecomputePaletteChecksums();
  TileDescriptor &tile = rs.textures.Tiles[0];
  tile.format = format;
  tile.size = size;
  tile.width = 64;
  tile.height = 64;
  tile.line = (64u << size) >> 1;
}

void DecodeBenchmark(benchmark::State &state, uint8_t format, uint8_t size) {
  PrepareTile(format, size);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeTile(0));
    benchmark::DoNotOptimize(rs.textures.Tiles[0].texels.data());
  }
  state.counters["texels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 64 * 64,
                                                  benchmark::Counter::kIsRate);
}

void BM_DecodeRgba16Tile64x64(benchmark::State &state) { DecodeBenchmark(state, 0, 2); }
void BM_DecodeCi8Tile64x64(benchmark::State &state) { DecodeBenchmark(state, 2, 1); }
BENCHMARK(BM_DecodeRgba16Tile64x64);
BENCHMARK(BM_DecodeCi8Tile64x64);

}  // namespace
}  // namespace kova
