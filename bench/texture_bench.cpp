// Texel conversion: decoding whole tiles out of texture memory.
#include <benchmark/benchmark.h>

#include "core/render_state.h"
#include "core/runtime.h"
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
  texture::RecomputePaletteChecksums();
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
    benchmark::DoNotOptimize(texture::DecodeTile(0));
    benchmark::DoNotOptimize(rt.textures.TileTexels[0].data());
  }
  state.counters["texels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 64 * 64,
                                                  benchmark::Counter::kIsRate);
}

// Every converter: format and texel size of a 64 x 64 tile.
void BM_DecodeTile64x64(benchmark::State &state) {
  DecodeBenchmark(state, static_cast<uint8_t>(state.range(0)),
                  static_cast<uint8_t>(state.range(1)));
}
BENCHMARK(BM_DecodeTile64x64)
    ->ArgNames({"format", "size"})
    ->Args({0, 0})   // RGBA 4, through the palette
    ->Args({0, 1})   // RGBA 8, through the palette
    ->Args({0, 2})   // RGBA 16
    ->Args({0, 3})   // RGBA 32
    ->Args({1, 2})   // YUV, a placeholder colour
    ->Args({2, 0})   // CI 4
    ->Args({2, 1})   // CI 8
    ->Args({3, 0})   // IA 4
    ->Args({3, 1})   // IA 8
    ->Args({3, 2})   // IA 16
    ->Args({4, 0})   // I 4
    ->Args({4, 1})   // I 8
    ->Args({4, 2});  // I 16

}  // namespace
}  // namespace kova
