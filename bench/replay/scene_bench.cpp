// Scenes: reading scene files, recording a task's changes, and whole demo
// scenes played through the built plugin as kova-replay plays them.
#include <benchmark/benchmark.h>

#include "demo_scenes.h"
#include "player.h"
#include "scene.h"
#include "scene_builder.h"

namespace kova::scene {
namespace {

void BM_DecodeDemoScene(benchmark::State &state) {
  const std::vector<uint8_t> bytes = EncodeScene(DemoScenes()[0]());
  Scene scene;
  std::string reason;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeScene(bytes, scene, reason));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeDemoScene);

// The builder compares all of RDRAM after each task.
void BM_ChangedBytesOfRdram(benchmark::State &state) {
  Memory before(kRdramSize), after(kRdramSize);
  for (uint32_t a = 0x1000; a < 0x3000; a += 8) PokeWord(after, a, a);
  for (auto _ : state) benchmark::DoNotOptimize(ChangedBytes(before, after, Target::Rdram));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRdramSize));
}
BENCHMARK(BM_ChangedBytesOfRdram);

// One pass over each demo scene's tasks in a plugin loaded once; an item is
// a task.
void BM_PlayDemoScenes(benchmark::State &state) {
  std::vector<Scene> scenes;
  for (SceneFunction build : DemoScenes()) scenes.push_back(build());
  replay::ReplaySession session;
  std::string error;
  if (!replay::OpenSession(KOVA_PLUGIN_PATH, scenes[0], session, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const replay::FrameSink keep = [](const replay::Frame &, uint32_t) { return true; };
  size_t tasks = 0;
  for (auto _ : state) {
    for (const Scene &scene : scenes) {
      replay::PlayTasks(session, scene, keep, error);
      tasks += scene.tasks.size();
    }
  }
  replay::CloseSession(session);
  state.SetItemsProcessed(static_cast<int64_t>(tasks));
}
BENCHMARK(BM_PlayDemoScenes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova::scene
