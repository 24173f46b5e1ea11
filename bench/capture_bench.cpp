// Captures: a screenshot's JPEG encoding and a dump's bitmap encoding, the
// work a frame with a screenshot or a decode with dumping on adds; and a
// scene capture's cost per task while it records, and the writing of its
// file at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "capture/capture.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "host/host_interface.h"
#include "temp_folder.h"
#include "test_host.h"

namespace kova {
namespace {

void WriteJpegOfAFrame(benchmark::State &state) {
  const uint32_t width = 800, height = 600;
  std::vector<uint8_t> rgb(size_t{width} * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "kova-bench-screenshot.jpg";
  for (auto _ : state) {
    benchmark::DoNotOptimize(capture::WriteJpeg(path.c_str(), width, height, rgb.data()));
  }
  std::filesystem::remove(path);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WriteJpegOfAFrame)->Unit(benchmark::kMillisecond);

void EncodeBitmapOfATexture(benchmark::State &state) {
  const uint32_t side = 256;
  std::vector<Texel> texels(size_t{side} * side);
  for (size_t i = 0; i < texels.size(); ++i) {
    texels[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x55, 0xAA};
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        capture::EncodeBitmap(texels.data(), side, side, capture::BitmapPicture::Color));
  }
  state.counters["texels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * side * side, benchmark::Counter::kIsRate);
}
BENCHMARK(EncodeBitmapOfATexture);

// A host whose game changes `pages` RDRAM pages, spread over all of it, a
// few words each, before every task.
struct CapturingHost {
  test::TestHost host;
  test::TempFolder folder;
  uint32_t pages = 0;
  uint32_t frame = 0;

  explicit CapturingHost(uint32_t changedPages) : pages(changedPages) {
    ResetRenderState();
    host::StoreHostInfo(host.Info());
    std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "%s",
                  folder.Text().c_str());
    for (size_t i = 0; i < host.rdram.size(); i += 4) host.rdram[i] = static_cast<uint8_t>(i >> 12);
  }
  ~CapturingHost() { ResetRenderState(); }

  void ChangeMemory() {
    ++frame;
    for (uint32_t p = 0; p < pages; ++p) {
      const uint32_t page = (p * 2053u) % 2048u;  // spread over the 8 MiB
      for (uint32_t word = 0; word < 8; ++word) {
        test::PokeWord(host.rdram, page * 4096 + word * 64, frame * 31 + word);
      }
    }
  }
  // The dialog's request, taken by a task that presents a frame: recording.
  void StartRecording() {
    rt.capture.Scene.Requested = 1;
    capture::BeginSceneTask();
    capture::NoteFramePresented(0, 640, 480);
    capture::EndSceneTask();
  }
};

// One task's cost while a capture records: RDRAM compared page by page
// with the snapshot, the changed pages and DMEM copied. The first argument
// is the number of pages the game changed before the task. With the second
// 0 the capture's store grows as it does in a game, and each new 4 KiB of it
// is first touched (a page fault) by the copy; with 1 it was touched before,
// which leaves the compare and the copies alone.
void SceneCaptureTask(benchmark::State &state) {
  CapturingHost game(static_cast<uint32_t>(state.range(0)));
  const bool touched = state.range(1) != 0;
  constexpr size_t kStoreBytes = size_t{64} << 20;
  auto start = [&] {
    rt.capture.Scene.Recording = {};
    game.StartRecording();
    if (!touched) return;
    rt.capture.Scene.Recording.ChangedPages.resize(kStoreBytes + (size_t{4} << 20));
    rt.capture.Scene.Recording.ChangedPages.clear();
  };
  start();
  for (auto _ : state) {
    state.PauseTiming();
    game.ChangeMemory();
    if (rt.capture.Scene.Recording.ChangedPages.size() > kStoreBytes) start();
    state.ResumeTiming();
    capture::BeginSceneTask();
    capture::EndSceneTask();
  }
  state.counters["pages/task"] = static_cast<double>(state.range(0));
}
BENCHMARK(SceneCaptureTask)
    ->ArgsProduct({{0, 16, 128, 512}, {0, 1}})
    ->ArgNames({"pages", "store_touched"})
    ->Unit(benchmark::kMicrosecond);

// The end of a capture of 60 frames, 120 tasks each changing 64 pages a
// little: zlib compression and the file.
void WriteSceneCaptureOf60Frames(benchmark::State &state) {
  CapturingHost game(64);
  game.StartRecording();
  for (int task = 0; task < 120; ++task) {
    game.ChangeMemory();
    capture::BeginSceneTask();
    capture::EndSceneTask();
  }
  rt.capture.Scene.Recording.FramesPresented = 60;
  uintmax_t bytes = 0;
  for (auto _ : state) {
    std::string error;
    const std::string path = capture::WriteSceneCapture(rt.capture.Scene.Recording, error);
    state.PauseTiming();
    if (path.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    bytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.counters["file bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WriteSceneCaptureOf60Frames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
