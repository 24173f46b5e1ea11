// Whole frames through ProcessDList on the headless context: the demo scene
// of every microcode family, and a heavy synthetic frame of family 4.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/render_state.h"
#include "demo_scenes.h"
#include "dl_encoder.h"
#include "geometry_data.h"
#include "host/output.h"
#include "kova/plugin.h"
#include "pixel/batch.h"
#include "scene.h"
#include "settings/settings_file.h"
#include "settings_file_support.h"
#include "test_host.h"

namespace kova::test {
namespace {

// A settings file written a second ago is parsed again at every task, since
// its time cannot yet prove it unchanged; a running game's file is old.
void AgeSettingsFile() {
  std::error_code ignored;
  std::filesystem::last_write_time(
      settings::SettingsPath(),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), ignored);
}

// A fresh plugin state and settings file for the cartridge whose header and
// settings are given, opened on the headless context. False without one.
bool OpenCartridge(TestHost &host, const scene::Scene &scene) {
  ResetRenderState();
  UseFreshSettingsFile();
  PokeBytes(host.header, 0, scene.header.data(), scene.header.size());
  InitiateGFX(host.Info());
  settings::CopyCartridgeHeader();
  for (const scene::SceneSetting &setting : scene.settings) {
    const std::string section = setting.section.empty() ? rs.settings.SectionName : setting.section;
    settings::WriteSetting(section.c_str(), setting.key.c_str(), setting.value);
  }
  RomOpen();
  return host::HasGlContext();
}

// The memory a task writes and the registers it sees.
void PrepareTask(TestHost &host, const scene::SceneTask &task) {
  for (const scene::MemoryWrite &write : task.writes) {
    Memory &memory = write.memory == scene::Target::Dmem ? host.dmem : host.rdram;
    PokeBytes(memory, write.address, write.bytes.data(), write.bytes.size());
  }
  host.SetVideo(task.video);
}

// One pass over a demo scene's tasks is one frame: its lists drawn and the
// colour image shown. The memory each task writes is written again before
// it, outside the timing, so that every pass draws the same frame.
void BM_DemoFrame(benchmark::State &state, scene::SceneFunction build) {
  const scene::Scene scene = build();
  TestHost host;
  if (!OpenCartridge(host, scene)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  // The first pass learns the microcode and fills the texture cache.
  for (const scene::SceneTask &task : scene.tasks) {
    PrepareTask(host, task);
    ProcessDList();
  }
  AgeSettingsFile();
  for (auto _ : state) {
    for (const scene::SceneTask &task : scene.tasks) {
      state.PauseTiming();
      PrepareTask(host, task);
      state.ResumeTiming();
      ProcessDList();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["tasks"] = static_cast<double>(scene.tasks.size());
  RomClosed();
}

// The heavy frame: 100 groups, each a 32 x 32 RGBA 16 texture of its own,
// one load of 32 lit vertices in a 4 x 8 grid and the grid's 42 triangles;
// the combiner changes before every second group.
constexpr int kGroups = 100;
constexpr uint32_t kGridColumns = 8;
constexpr uint32_t kGridRows = 4;
constexpr uint32_t kTrianglesPerGroup = 2 * (kGridColumns - 1) * (kGridRows - 1);
constexpr uint32_t kHeavyList = 0x001000;
constexpr uint32_t kViewportAt = 0x040000;
constexpr uint32_t kProjectionAt = 0x040100;
constexpr uint32_t kModelviewAt = 0x040200;
constexpr uint32_t kLightsAt = 0x040300;
constexpr uint32_t kVerticesAt = 0x041000;  // 512 bytes a group
constexpr uint32_t kTexturesAt = 0x060000;  // 2 KiB a group
constexpr uint32_t kTextureSide = 32;
constexpr uint32_t kColorImageAt = 0x100000;
constexpr uint32_t kDepthImageAt = 0x180000;

void WriteHeavyData(TestHost &host, int group) {
  const auto g = static_cast<uint32_t>(group);
  // Groups tile the 320 x 240 screen in a 10 x 10 grid of cells.
  const int cellX = -160 + 32 * (group % 10);
  const int cellY = -120 + 24 * (group / 10);
  for (uint32_t r = 0; r < kGridRows; ++r) {
    for (uint32_t c = 0; c < kGridColumns; ++c) {
      const auto x = static_cast<int16_t>(cellX + static_cast<int>(c * 32 / 7));
      const auto y = static_cast<int16_t>(cellY + static_cast<int>(r * 8));
      const auto z = static_cast<int16_t>(static_cast<int>((g * 7 + r + c) % 50) - 25);
      // Lit vertices carry their normal in the colour bytes.
      const auto nx = static_cast<uint8_t>(static_cast<int8_t>(10 * static_cast<int>(c) - 35));
      const auto ny = static_cast<uint8_t>(static_cast<int8_t>(20 * static_cast<int>(r) - 30));
      PokeVertex(host.rdram, kVerticesAt + 512 * g + 16 * (r * kGridColumns + c),
                 {x,
                  y,
                  z,
                  0,
                  static_cast<int16_t>(c * 31 * 32 / 7),
                  static_cast<int16_t>(r * 31 * 32 / 3),
                  {nx, ny, 100, 255}});
    }
  }
  for (uint32_t i = 0; i < kTextureSide * kTextureSide; ++i) {
    PokeHalf(host.rdram, kTexturesAt + 2048 * g + 2 * i,
             static_cast<uint16_t>((i * 0x9E37u + g * 0x3B1u) | 1u));
  }
}

void EncodeHeavyFrame(TestHost &host) {
  using E = DisplayListEncoder;
  PokeScreenViewport(host.rdram, kViewportAt);
  PokeFixedMatrix(host.rdram, kProjectionAt, kCentredPixelProjection);
  PokeFixedMatrix(host.rdram, kModelviewAt, kIdentity);
  PokeLight(host.rdram, kLightsAt, {255, 240, 220}, {40, 60, 90});
  PokeLight(host.rdram, kLightsAt + 16, {40, 40, 50}, {0, 0, 0});
  E list(host.rdram, 4, kHeavyList);
  list.setcimg(0, 2, 320, kColorImageAt)
      .setzimg(kDepthImageAt)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0x30)
      .setprimcolor(200, 180, 255, 255)
      .viewport(kViewportAt)
      .mtx(kProjectionAt, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kModelviewAt, E::G_MTX_LOAD)
      .light(0, kLightsAt)
      .light(1, kLightsAt + 16)
      .numlight(1)
      .geometrymode(0xFFFFFF, E::G_SHADE | E::G_LIGHTING | E::G_ZBUFFER | E::G_SHADING_SMOOTH)
      .texture(0x8000, 0x8000, 0, 1);
  constexpr uint32_t kLineWords = kTextureSide * 2 / 8;
  for (int group = 0; group < kGroups; ++group) {
    const auto g = static_cast<uint32_t>(group);
    WriteHeavyData(host, group);
    list.settimg(0, 2, kTextureSide, kTexturesAt + 2048 * g)
        .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
        .loadblock(7, 0, 0, kTextureSide * kTextureSide, 2048 / kLineWords)
        .settile(0, 2, kLineWords, 0, 0, 0, 0, 5, 0, 0, 5, 0)
        .settilesize(0, 0, 0, (kTextureSide - 1) * 4, (kTextureSide - 1) * 4);
    if (group % 2 == 0) {
      // TEXEL0 * SHADE and TEXEL0 * PRIMITIVE in turn.
      const uint8_t factor = group % 4 == 0 ? E::G_CCMUX_SHADE : E::G_CCMUX_PRIMITIVE;
      list.setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, factor, E::G_CCMUX_0, E::G_ACMUX_TEXEL0,
                       E::G_ACMUX_0, factor, E::G_ACMUX_0);
    }
    list.vtx(0, kGridColumns * kGridRows, kVerticesAt + 512 * g);
    for (uint32_t r = 0; r + 1 < kGridRows; ++r) {
      for (uint32_t c = 0; c + 1 < kGridColumns; ++c) {
        const uint32_t a = r * kGridColumns + c, b = a + kGridColumns;
        list.tri2(a, a + 1, b + 1, a, b + 1, b);
      }
    }
  }
  list.enddl();
  host.SetDisplayList(kHeavyList);
}

// The timed frames, by a name of their own: a profile of the steady state
// collects only them, e.g. valgrind --tool=callgrind
// --toggle-collect='*PlayMeasuredFrame*' build/kova_bench --benchmark_filter=HeavyFrame
[[gnu::noinline]] void PlayMeasuredFrame() { ProcessDList(); }

// Arg 0: everything, the OpenGL driver's work included. Arg 1: the same
// frame with the draw calls left out, what remains being the plugin's own
// work and the driver's cheap state calls.
void BM_HeavyFrameFamily4(benchmark::State &state) {
  scene::Scene cartridge;
  std::memcpy(cartridge.header.data() + 0x10, "KOVAHEVY", 8);
  cartridge.header[0x3E] = 'E';
  cartridge.settings.push_back({"", "UCode", "4"});
  TestHost host;
  if (!OpenCartridge(host, cartridge)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  host.VI_WIDTH_REG = 320;
  host.VI_X_SCALE_REG = 0x200;
  host.VI_Y_SCALE_REG = 0x400;
  host.VI_H_START_REG = 108 << 16 | 748;
  host.VI_V_START_REG = 37 << 16 | 517;
  EncodeHeavyFrame(host);
  ProcessDList();  // learns the microcode, fills the texture cache
  AgeSettingsFile();
  SkipDrawCallsForMeasurement(state.range(0) != 0);
  for (auto _ : state) PlayMeasuredFrame();
  SkipDrawCallsForMeasurement(false);
  state.SetItemsProcessed(state.iterations() * kGroups * kTrianglesPerGroup);
  state.counters["textures"] = static_cast<double>(rs.textures.cache.Entries.size());
  RomClosed();
}
BENCHMARK(BM_HeavyFrameFamily4)->ArgName("no_draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each family's demo scene by its family number.
const bool kDemoFramesRegistered = [] {
  for (scene::SceneFunction build : scene::DemoScenes()) {
    const scene::Scene scene = build();
    const std::string family = scene::CartridgeSetting(scene, "UCode");
    benchmark::RegisterBenchmark(("BM_DemoFrame/" + scene.name + "/family" + family).c_str(),
                                 BM_DemoFrame, build)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace kova::test
