// Whole frames through ProcessDList on the headless context: the demo scene
// of every microcode family, and a heavy synthetic frame of family 4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench_cartridge.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "demo_scenes.h"
#include "dl_encoder.h"
#include "geometry_data.h"
#include "kova/plugin.h"
#include "scene.h"
#include "test_host.h"

namespace kova::test {
namespace {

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

// Whole frames as a game draws them, presentation included: the depth and
// colour images cleared with fill rectangles, then groups of lit, textured
// triangles, each group a texture load of its own and one or more vertex
// loads of a grid. Two colour images take turns, the video interface showing
// the one finished by the frame before, so every frame presents one.
struct FrameShape {
  const char *name;
  int groups;         // texture loads
  int loadsPerGroup;  // vertex loads of the grid in each group
  int combinerEvery;  // groups between combiner changes
};
// About 200 triangles under one texture; about 4,000 under 100 textures
// with 50 combiner changes.
constexpr FrameShape kLightFrame = {"light", 1, 0, 1};
constexpr FrameShape kHeavyFrame = {"heavy", 100, 0, 2};

// A vertex load holds 16 vertices in family 0 (a 4 x 4 grid, 18 triangles)
// and 32 in the others (8 x 4, 42 triangles).
struct Grid {
  uint32_t columns;
  uint32_t rows;
  uint32_t Triangles() const { return 2 * (columns - 1) * (rows - 1); }
};
Grid GridOf(int family) { return family == 0 ? Grid{4, 4} : Grid{8, 4}; }
int LoadsPerGroup(const FrameShape &shape, int family) {
  if (shape.loadsPerGroup > 0) return shape.loadsPerGroup;
  // Light: 200 triangles in all; heavy: about 40 a group.
  const int triangles = shape.groups == 1 ? 200 : 40;
  const int perLoad = static_cast<int>(GridOf(family).Triangles());
  return (triangles + perLoad / 2) / perLoad;
}

// Each frame's list has 64 KiB to itself: the heavy family-0 list, one
// command a triangle, is about 36 KiB.
constexpr uint32_t kFrameListSize = 0x10000;
constexpr uint32_t kFrameLists[2] = {0x001000, 0x001000 + kFrameListSize};
constexpr uint32_t kViewportAt = 0x040000;
constexpr uint32_t kProjectionAt = 0x040100;
constexpr uint32_t kModelviewAt = 0x040200;
constexpr uint32_t kLightsAt = 0x040300;
constexpr uint32_t kVerticesAt = 0x041000;  // 512 bytes a vertex load
constexpr uint32_t kTexturesAt = 0x0C0000;  // 2 KiB a group
constexpr uint32_t kTextureSide = 32;
constexpr uint32_t kColorImagesAt[2] = {0x100000, 0x140000};
constexpr uint32_t kDepthImageAt = 0x180000;

// Vertex load `load` of the frame: a grid in one of 10 x 10 cells over the
// 320 x 240 screen, its normals fanned out for the lighting.
void WriteGridVertices(TestHost &host, const Grid &grid, uint32_t load) {
  const int cellX = -160 + 32 * static_cast<int>(load % 10);
  const int cellY = -120 + 24 * static_cast<int>(load / 10 % 10);
  for (uint32_t r = 0; r < grid.rows; ++r) {
    for (uint32_t c = 0; c < grid.columns; ++c) {
      const auto x = static_cast<int16_t>(cellX + static_cast<int>(c * 31 / (grid.columns - 1)));
      const auto y = static_cast<int16_t>(cellY + static_cast<int>(r * 23 / (grid.rows - 1)));
      const auto z = static_cast<int16_t>(static_cast<int>((load * 7 + r + c) % 50) - 25);
      const auto nx = static_cast<uint8_t>(static_cast<int8_t>(10 * static_cast<int>(c) - 35));
      const auto ny = static_cast<uint8_t>(static_cast<int8_t>(20 * static_cast<int>(r) - 30));
      PokeVertex(host.rdram, kVerticesAt + 512 * load + 16 * (r * grid.columns + c),
                 {x,
                  y,
                  z,
                  0,
                  static_cast<int16_t>(c * 31 * 32 / (grid.columns - 1)),
                  static_cast<int16_t>(r * 31 * 32 / (grid.rows - 1)),
                  {nx, ny, 100, 255}});
    }
  }
}

void WriteTexture(TestHost &host, uint32_t group) {
  for (uint32_t i = 0; i < kTextureSide * kTextureSide; ++i) {
    PokeHalf(host.rdram, kTexturesAt + 2048 * group + 2 * i,
             static_cast<uint16_t>((i * 0x9E37u + group * 0x3B1u) | 1u));
  }
}

// The later layout moves smooth shading up to bit 21; its bit 9 culls front
// faces.
uint32_t SmoothShading(int family) {
  return family == 4 ? 0x00200000 : DisplayListEncoder::G_SHADING_SMOOTH;
}

// The frame's list drawing into colour image `image`; false when it does not
// fit in its room.
bool EncodeFrame(TestHost &host, const FrameShape &shape, int family, int image) {
  using E = DisplayListEncoder;
  E list(host.rdram, family, kFrameLists[image]);
  list.setcimg(0, 2, 320, kDepthImageAt)
      .setcycletype(E::G_CYC_FILL)
      .setrendermode(0)
      .setscissor(0, 0, 0, 320 * 4, 240 * 4)
      .setfillcolor(0xFFFCFFFC)
      .fillrect(0, 0, 319 * 4, 239 * 4)
      .setcimg(0, 2, 320, kColorImagesAt[image])
      .setzimg(kDepthImageAt)
      .setfillcolor(0x00010001)
      .fillrect(0, 0, 319 * 4, 239 * 4)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0x30)
      .setprimcolor(200, 180, 255, 255)
      .viewport(kViewportAt)
      .mtx(kProjectionAt, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kModelviewAt, E::G_MTX_LOAD)
      .light(0, kLightsAt)
      .light(1, kLightsAt + 16)
      .numlight(1)
      .setgeometrymode(E::G_SHADE | E::G_LIGHTING | E::G_ZBUFFER | SmoothShading(family))
      .texture(0x8000, 0x8000, 0, 1);
  constexpr uint32_t kLineWords = kTextureSide * 2 / 8;
  const Grid grid = GridOf(family);
  const int loads = LoadsPerGroup(shape, family);
  uint32_t load = 0;
  for (int group = 0; group < shape.groups; ++group) {
    const auto g = static_cast<uint32_t>(group);
    list.settimg(0, 2, kTextureSide, kTexturesAt + 2048 * g)
        .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
        .loadblock(7, 0, 0, kTextureSide * kTextureSide, 2048 / kLineWords)
        .settile(0, 2, kLineWords, 0, 0, 0, 0, 5, 0, 0, 5, 0)
        .settilesize(0, 0, 0, (kTextureSide - 1) * 4, (kTextureSide - 1) * 4);
    if (group % shape.combinerEvery == 0) {
      // TEXEL0 * SHADE and TEXEL0 * PRIMITIVE in turn.
      const bool shade = group / shape.combinerEvery % 2 == 0;
      const uint8_t factor = shade ? E::G_CCMUX_SHADE : E::G_CCMUX_PRIMITIVE;
      list.setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, factor, E::G_CCMUX_0, E::G_ACMUX_TEXEL0,
                       E::G_ACMUX_0, factor, E::G_ACMUX_0);
    }
    for (int k = 0; k < loads; ++k, ++load) {
      list.vtx(0, grid.columns * grid.rows, kVerticesAt + 512 * load);
      for (uint32_t r = 0; r + 1 < grid.rows; ++r) {
        for (uint32_t c = 0; c + 1 < grid.columns; ++c) {
          const uint32_t a = r * grid.columns + c, b = a + grid.columns;
          if (family == 0) {
            list.tri1(a, a + 1, b + 1).tri1(a, b + 1, b);
          } else {
            list.tri2(a, a + 1, b + 1, a, b + 1, b);
          }
        }
      }
    }
  }
  list.enddl();
  return list.address - kFrameLists[image] <= kFrameListSize;
}

// The memory every frame reads: matrices, lights, vertices, textures and
// both frames' lists. Returns the triangles a frame draws, or 0 when a list
// does not fit in its room.
uint32_t WriteFrameData(TestHost &host, const FrameShape &shape, int family) {
  PokeScreenViewport(host.rdram, kViewportAt);
  PokeFixedMatrix(host.rdram, kProjectionAt, kCentredPixelProjection);
  PokeFixedMatrix(host.rdram, kModelviewAt, kIdentity);
  PokeLight(host.rdram, kLightsAt, {255, 240, 220}, {40, 60, 90});
  PokeLight(host.rdram, kLightsAt + 16, {40, 40, 50}, {0, 0, 0});
  const Grid grid = GridOf(family);
  const auto loads = static_cast<uint32_t>(shape.groups * LoadsPerGroup(shape, family));
  for (uint32_t load = 0; load < loads; ++load) WriteGridVertices(host, grid, load);
  for (int group = 0; group < shape.groups; ++group) {
    WriteTexture(host, static_cast<uint32_t>(group));
  }
  for (int image = 0; image < 2; ++image) {
    if (!EncodeFrame(host, shape, family, image)) return 0;
  }
  return loads * grid.Triangles();
}

// The 320 x 240 picture of an NTSC game.
void SetNtscVideo(TestHost &host) {
  host.VI_WIDTH_REG = 320;
  host.VI_X_SCALE_REG = 0x200;
  host.VI_Y_SCALE_REG = 0x400;
  host.VI_H_START_REG = 108 << 16 | 748;
  host.VI_V_START_REG = 37 << 16 | 517;
}

int frameNumber = 0;

// What made the driver stop and wait, per frame: framebuffer binds, copies
// out of or into a target, read-backs, glFlush and glFinish, and queries of
// OpenGL state. The benchmark's own glFinish, which ends each frame's
// timing, is not the plugin's and is not counted.
void ReportRoundTrips(benchmark::State &state, const RoundTripCounts &before) {
  const RoundTripCounts &after = rt.backend.counts;
  const double frames =
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const auto perFrame = [frames](uint64_t later, uint64_t earlier) {
    return static_cast<double>(later - earlier) / frames;
  };
  state.counters["binds"] = perFrame(after.framebufferBinds, before.framebufferBinds);
  state.counters["copies"] = perFrame(after.targetCopies, before.targetCopies);
  state.counters["readbacks"] = perFrame(after.readBacks, before.readBacks);
  state.counters["flushes"] = perFrame(after.flushes, before.flushes);
  state.counters["finishes"] = perFrame(after.finishes, before.finishes);
  state.counters["queries"] = perFrame(after.queries, before.queries);
}

// One frame: its list draws into one colour image while the video interface
// shows the other, which the task presents first; the driver's work ends
// within the frame.
[[gnu::noinline]] void PlayFrame(TestHost &host) {
  const int image = frameNumber++ & 1;
  host.SetDisplayList(kFrameLists[image]);
  host.VI_ORIGIN_REG = kColorImagesAt[image ^ 1];
  ProcessDList();
  glFinish();
}

// The timed frames, by a name of their own: a profile of the steady state
// collects only them (scripts/frame_cost.py).
[[gnu::noinline]] void PlayMeasuredFrame(TestHost &host) { PlayFrame(host); }

// How much of the last presented picture is not the black of the clear: a
// frame that draws nothing would measure nothing.
double DrawnPercent() {
  int width = 0, height = 0;
  ReadScreen2(nullptr, &width, &height, 0);
  if (width <= 0 || height <= 0) return 0;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  ReadScreen2(rgb.data(), &width, &height, 0);
  size_t drawn = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) drawn += (rgb[i] | rgb[i + 1] | rgb[i + 2]) > 8;
  return 100.0 * static_cast<double>(drawn) / static_cast<double>(width * height);
}

// How a frame is drawn and shown: the classic 1024 x 1024 targets shown in
// a 320 x 240 window, or targets of the window's size in the 640 x 480
// window players use, or the classic targets in that window.
struct Output {
  const char *name;
  const char *renderResolution;
  const char *windowMode;
};
constexpr Output kSquareTargets = {"", "0", "0"};
constexpr Output kWindowTargets = {"/window", "1", "3"};
// The classic targets in the window players use, beside the driver's floor.
constexpr Output kSquareInWindow = {"/square", "0", "3"};

void BM_WholeFrame(benchmark::State &state, FrameShape shape, int family, Output output) {
  scene::Scene cartridge;
  std::memcpy(cartridge.header.data() + 0x10, "KOVAFRAM", 8);
  cartridge.header[0x3E] = 'E';
  cartridge.settings.push_back({"", "UCode", std::to_string(family)});
  cartridge.settings.push_back({"Configuration", "RenderResolution", output.renderResolution});
  cartridge.settings.push_back({"Configuration", "WindowModeNo", output.windowMode});
  TestHost host;
  if (!OpenCartridge(host, cartridge)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  SetNtscVideo(host);
  const uint32_t triangles = WriteFrameData(host, shape, family);
  if (triangles == 0) {
    state.SkipWithError("a frame's list overruns the next one");
    return;
  }
  // The first frames learn the microcode, make both targets and fill the
  // texture cache.
  for (int i = 0; i < 4; ++i) PlayFrame(host);
  // The aged file is parsed once more, at the next task; the measured
  // frames come after that one, as in a game that has been running a while.
  AgeSettingsFile();
  PlayFrame(host);
  const RoundTripCounts before = rt.backend.counts;
  for (auto _ : state) PlayMeasuredFrame(host);
  ReportRoundTrips(state, before);
  state.SetItemsProcessed(state.iterations());
  state.counters["triangles"] = triangles;
  state.counters["textures"] = static_cast<double>(rt.textures.cache.Entries.size());
  // The last frame's task against the task's bounds.
  state.counters["cost_of_bound"] =
      static_cast<double>(rs.engine.task.Cost) / static_cast<double>(kMaxCostPerTask);
  state.counters["commands"] = rs.engine.task.CommandsRun;
  state.counters["drawn_percent"] = DrawnPercent();
  RomClosed();
}

const bool kWholeFramesRegistered = [] {
  for (const Output &output : {kSquareTargets, kWindowTargets, kSquareInWindow}) {
    for (const FrameShape &shape : {kLightFrame, kHeavyFrame}) {
      for (int family : {0, 1, 4}) {
        const std::string name = std::string("BM_WholeFrame/") + shape.name + "/family" +
                                 std::to_string(family) + output.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_WholeFrame, shape, family, output)
            ->Unit(benchmark::kMicrosecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
      }
    }
  }
  return true;
}();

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
