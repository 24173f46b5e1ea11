// Colour-image switches and presentation on the real headless context.
#include <benchmark/benchmark.h>

#include "core/render_state.h"
#include "dl_encoder.h"
#include "kova/plugin.h"
#include "screen/screen_geometry.h"
#include "test_host.h"

namespace kova::test {
namespace {

// Two 320 x 240 16-bit images drawn in turn, as a double-buffered game does:
// every task leaves one image (resolve, and with "FrameBuffer" on the
// read-back and conversion into RDRAM) and presents the other.
void BM_FrameSwitchAndPresent(benchmark::State &state) {
  ResetRenderState();
  TestHost host;
  host.VI_X_SCALE_REG = 0x200;
  host.VI_Y_SCALE_REG = 0x400;
  host.VI_H_START_REG = 108 << 16 | 748;
  host.VI_V_START_REG = 37 << 16 | 517;
  host.VI_WIDTH_REG = 320;
  InitiateGFX(host.Info());
  RomOpen();
  if (!screen::HasGlContext()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  rs.settings.MicrocodeFamily = 0;
  rs.settings.FrameBuffer = static_cast<uint32_t>(state.range(0));
  DisplayListEncoder(host.rdram, 0, 0x1000).setcimg(0, 2, 320, 0x100000).enddl();
  DisplayListEncoder(host.rdram, 0, 0x2000).setcimg(0, 2, 320, 0x200000).enddl();
  uint32_t frame = 0;
  for (auto _ : state) {
    host.SetDisplayList(frame & 1 ? 0x2000 : 0x1000);
    host.VI_ORIGIN_REG = frame & 1 ? 0x100000 : 0x200000;
    ProcessDList();
    ++frame;
  }
  state.SetItemsProcessed(state.iterations());
  RomClosed();
}
BENCHMARK(BM_FrameSwitchAndPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova::test
