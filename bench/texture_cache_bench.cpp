// The texture cache on the real headless context: a hit, and a miss that
// decodes, builds and uploads a 64 x 64 tile.
#include <benchmark/benchmark.h>

#include "core/gl.h"
#include "core/render_state.h"
#include "kova/plugin.h"
#include "screen/screen_geometry.h"
#include "test_host.h"
#include "texture/cache.h"
#include "texture/tiles.h"

namespace kova::test {
namespace {

// Opens a cartridge for its context and sets tiles 0 and 1 to 64 x 64
// RGBA 16 tiles over arbitrary Tmem bytes. False when there is no context.
bool PrepareTiles(TestHost &host) {
  ResetRenderState();
  InitiateGFX(host.Info());
  RomOpen();
  if (!screen::HasGlContext()) return false;
  uint32_t seed = 12345;
  for (uint8_t &byte : rs.textures.Tmem) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  for (uint32_t index : {0u, 1u}) {
    TileDescriptor &tile = rs.textures.Tiles[index];
    tile.format = 0;
    tile.size = 2;
    tile.width = 64;
    tile.height = 64;
    tile.line = 128;
    tile.tmem = index * 512;  // 8 KiB apart
  }
  return true;
}

void BM_TextureCacheHit(benchmark::State &state) {
  TestHost host;
  if (!PrepareTiles(host)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  rs.textures.TexMode = static_cast<uint32_t>(state.range(0));
  texture::BindTileTexture();
  for (auto _ : state) benchmark::DoNotOptimize(texture::BindTileTexture());
  state.SetItemsProcessed(state.iterations());
  RomClosed();
}
BENCHMARK(BM_TextureCacheHit)->Arg(texmode::UseT0 | texmode::UseT0Alpha)->ArgName("TexMode");

// Every iteration changes a byte of texture 0, so every bind misses. The
// entry is dropped again outside the timing, the working images stay.
void BM_TextureCacheMiss(benchmark::State &state) {
  TestHost host;
  if (!PrepareTiles(host)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  rs.textures.TexMode = static_cast<uint32_t>(state.range(0));
  uint8_t counter = 0;
  for (auto _ : state) {
    rs.textures.Tmem[0] = ++counter;
    benchmark::DoNotOptimize(texture::BindTileTexture());
    glFinish();
    state.PauseTiming();
    for (const CachedTexture &entry : rt.textures.cache.Entries) {
      glDeleteTextures(1, &entry.name);
    }
    texture::ClearTextureCacheTable();
    state.ResumeTiming();
  }
  state.counters["texels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 64 * 64,
                                                  benchmark::Counter::kIsRate);
  RomClosed();
}
// One texture as it is; one with a colour operation; two merged.
BENCHMARK(BM_TextureCacheMiss)
    ->Arg(texmode::UseT0 | texmode::UseT0Alpha)
    ->Arg(texmode::UseT0 | texmode::UseMT0AlphaIv)
    ->Arg(texmode::UseT0 | texmode::UseT1 | texmode::UseT0Alpha)
    ->ArgName("TexMode");

}  // namespace
}  // namespace kova::test
