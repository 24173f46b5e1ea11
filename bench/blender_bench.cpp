// Blender state applied before every draw.
#include <benchmark/benchmark.h>

#include <iterator>

#include "core/render_state.h"
#include "pixel/blender.h"
#include "platform/platform.h"

namespace kova::test {
namespace {

// The statics run their initialisers on the first call only, so both runs share one context, and a
// failed creation is remembered rather than tried again.
bool MakeContextCurrent() {
  static platform::GlContext context;
  static const bool created = platform::CreateGlContext(nullptr, {1024, 1024}, context);
  return created && platform::MakeGlContextCurrent(context);
}

// Words from both tables and the defaults, as a frame mixes them.
constexpr uint32_t kOtherModes[] = {
    0x00500000, 0x0C080000 | 0x2000, 0xC8000010 | 0x4000, 0x0F0A0001,
    0x07C20000, 0xCCCC0C00,          0x0C191000 | 0x2000, 0x03020000,
};

void BM_ApplyBlender(benchmark::State &state) {
  if (!MakeContextCurrent()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  ResetRenderState();
  const uint32_t mode = static_cast<uint32_t>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    // The index wraps over the eight words, all different, so no call sees the same OtherModeL as
    // the one before it: the ninth pass is back at 0x00500000.
    rs.rdp.OtherModeL = kOtherModes[i++ % std::size(kOtherModes)];
    pixel::ApplyBlender(mode);
  }
  state.SetItemsProcessed(state.iterations());
}
// Each Arg is a run of its own, read back through state.range(0) as the cycle mode.
BENCHMARK(BM_ApplyBlender)->Arg(kOneCycle)->Arg(kTwoCycle);

}  // namespace
}  // namespace kova::test
