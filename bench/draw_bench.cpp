// Triangle flushes and rectangles on the real headless context.
#include <benchmark/benchmark.h>

#include "core/gl.h"
#include "core/render_state.h"
#include "kova/plugin.h"
#include "pixel/batch.h"
#include "rdp/rectangles.h"
#include "screen/screen_geometry.h"
#include "test_host.h"

namespace kova::test {
namespace {

bool OpenCartridge(TestHost &host, benchmark::State &state) {
  ResetRenderState();
  InitiateGFX(host.Info());
  RomOpen();
  if (!screen::HasGlContext()) {
    state.SkipWithError("no OpenGL context");
    return false;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  return true;
}

// A full batch of small shaded triangles, as the engine flushes it: the
// per-vertex colour work and one array draw per pass.
void BM_FlushFullBatch(benchmark::State &state) {
  TestHost host;
  if (!OpenCartridge(host, state)) return;
  for (uint32_t i = 0; i < 16; ++i) {
    SpVertex &v = rs.vertices.VertexBuffer[i];
    v = {};
    v.x = -1.0f + 0.125f * i;
    v.y = (i & 1) ? 0.1f : -0.1f;
    v.w = 1.0f;
    v.r = v.g = v.b = v.a = 0.5f;
  }
  // (1 - ENVIRONMENT) * PRIMITIVE + SHADE: two passes.
  rs.combiner.keys = {0x8356, 0x9FF, 0x8356, 0x9FF, 0x8356 | 0x9FFu << 16, 0x8356 | 0x9FFu << 16};
  for (auto _ : state) {
    rs.batch.count = 0;
    for (uint32_t k = 0; k < 67; ++k) pixel::AppendTriangle(k % 14, k % 14 + 1, k % 14 + 2);
    pixel::FlushTriangles();
  }
  glFinish();
  state.SetItemsProcessed(state.iterations() * 67);
  RomClosed();
}
BENCHMARK(BM_FlushFullBatch)->Unit(benchmark::kMicrosecond);

// A screen of 16 x 16 texture rectangles of one colour, as text or tiles draw.
void BM_TextureRectangles(benchmark::State &state) {
  TestHost host;
  if (!OpenCartridge(host, state)) return;
  rs.combiner.keys = {0x7FFF, 0x7FF, 0x7FFF, 0x7FF, 0x7FFF | 0x7FFu << 16, 0x7FFF | 0x7FFu << 16};
  rs.engine.NextW1 = 0;
  rs.engine.NextNextW1 = 0x04000400;
  for (auto _ : state) {
    for (uint32_t k = 0; k < 64; ++k) {
      const uint32_t x = (k % 16) * 64, y = (k / 16) * 64;
      rs.engine.w0 = 0xE4000000u | (x + 64) << 12 | (y + 64);
      rs.engine.w1 = x << 12 | y;
      rdp::TextureRectangleCommand();
    }
  }
  glFinish();
  state.SetItemsProcessed(state.iterations() * 64);
  RomClosed();
}
BENCHMARK(BM_TextureRectangles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kova::test
