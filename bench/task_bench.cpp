// How long one task holds the host. Each scene is played on a fresh
// cartridge as a player's host plays it (llvmpipe on its own threads), each
// task timed from ProcessDList to glFinish; an iteration's time is its
// slowest task's.
// - BM_HostileTask/NAME: a list of hostile_scenes.h, which the task's work
//   bound must end in well under a second.
// - BM_WorstHostileTask: every hostile list; the slowest task of them all,
//   the list it came from as the label.
// - BM_RealTask/NAME: a demo scene, whose costliest task must stay far
//   inside the bound: cost_of_bound is its cost over kMaxCostPerTask.
// The counters give the reported task's commands, its cost against the
// bound and the amount of each kind of work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_cartridge.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "demo_scenes.h"
#include "hostile_scenes.h"
#include "kova/plugin.h"
#include "test_host.h"

namespace kova::test {
namespace {

struct TaskTime {
  double seconds = 0;
  TaskCounters counters;
};

struct PlayedScene {
  TaskTime slowest;
  TaskTime costliest;
};

// Plays the scene on a fresh cartridge and host; false without a context.
bool PlayScene(const scene::Scene &scene, PlayedScene &played) {
  played = {};
  const auto host = std::make_unique<TestHost>();
  if (!OpenCartridge(*host, scene)) return false;
  for (const scene::SceneTask &task : scene.tasks) {
    PrepareTask(*host, task);
    const auto start = std::chrono::steady_clock::now();
    ProcessDList();
    glFinish();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const TaskTime time = {took.count(), rs.engine.task};
    if (time.seconds > played.slowest.seconds) played.slowest = time;
    if (time.counters.Cost >= played.costliest.counters.Cost) played.costliest = time;
  }
  RomClosed();
  return true;
}

void ReportTask(benchmark::State &state, const TaskTime &task) {
  static constexpr const char *kKinds[kWorkKinds] = {
      "vertices",       "triangles", "draws",         "pixels",   "loaded_bytes",
      "checksum_words", "decoded",   "merged",        "rescaled", "uploaded",
      "new_textures",   "staged",    "image_switches"};
  const TaskCounters &counters = task.counters;
  state.counters["task_ms"] = 1000 * task.seconds;
  state.counters["commands"] = counters.CommandsRun;
  state.counters["cost_of_bound"] =
      static_cast<double>(counters.Cost) / static_cast<double>(kMaxCostPerTask);
  for (uint32_t k = 0; k < kWorkKinds; ++k) {
    if (counters.Amount[k] != 0)
      state.counters[kKinds[k]] = static_cast<double>(counters.Amount[k]);
  }
}

// Plays the scene once an iteration; the time is the slowest task's. The
// task reported is the slowest of all iterations, or the costliest.
void PlayEachIteration(benchmark::State &state, const scene::Scene &scene, bool reportCostliest) {
  TaskTime reported;
  for (auto _ : state) {
    PlayedScene played;
    if (!PlayScene(scene, played)) {
      state.SkipWithError("no OpenGL context");
      return;
    }
    state.SetIterationTime(played.slowest.seconds);
    const TaskTime &task = reportCostliest ? played.costliest : played.slowest;
    if (reportCostliest ? task.counters.Cost >= reported.counters.Cost
                        : task.seconds > reported.seconds) {
      reported = task;
    }
  }
  ReportTask(state, reported);
}

void BM_HostileTask(benchmark::State &state, scene::Scene (*build)()) {
  PlayEachIteration(state, build(), false);
}

void BM_RealTask(benchmark::State &state, scene::SceneFunction build) {
  PlayEachIteration(state, build(), true);
}

void BM_WorstHostileTask(benchmark::State &state) {
  std::vector<scene::Scene> scenes;
  for (const scene::HostileScene &hostile : scene::HostileScenes()) {
    scenes.push_back(hostile.build());
  }
  TaskTime worst;
  std::string worstName;
  for (auto _ : state) {
    double slowest = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
      PlayedScene played;
      if (!PlayScene(scenes[i], played)) {
        state.SkipWithError("no OpenGL context");
        return;
      }
      slowest = std::max(slowest, played.slowest.seconds);
      if (played.slowest.seconds > worst.seconds) {
        worst = played.slowest;
        worstName = scene::HostileScenes()[i].name;
      }
    }
    state.SetIterationTime(slowest);
  }
  state.SetLabel(worstName);
  ReportTask(state, worst);
}

const bool kTasksRegistered = [] {
  for (const scene::HostileScene &hostile : scene::HostileScenes()) {
    benchmark::RegisterBenchmark((std::string("BM_HostileTask/") + hostile.name).c_str(),
                                 BM_HostileTask, hostile.build)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_WorstHostileTask", BM_WorstHostileTask)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  for (scene::SceneFunction build : scene::DemoScenes()) {
    benchmark::RegisterBenchmark(("BM_RealTask/" + build().name).c_str(), BM_RealTask, build)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace kova::test
