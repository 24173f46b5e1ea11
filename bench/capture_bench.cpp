// Captures: a screenshot's JPEG encoding and a dump's bitmap encoding, the
// work a frame with a screenshot or a decode with dumping on adds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "capture/capture.h"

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

}  // namespace
}  // namespace kova
