// kova-compare-frames: compares the frames the Windows build presented for
// the demo scenes (PPM, written by kova-replay.exe under Wine) with the ones
// the native build presented for the same scenes (PNG). Every native frame
// must have its Windows counterpart, within the golden-image tolerance.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_task.h"
#include "image_compare.h"
#include "png_file.h"

namespace {

namespace fs = std::filesystem;
using kova::replay::Frame;

constexpr int kTolerance = kova::replay::kGoldenTolerance;

// Goes through the test library's own Frame type because ReadFrame fills that one, then moves the
// pixels into the replay Frame that CompareImages takes. On failure the caller's frame is left
// untouched.
bool ReadPpm(const fs::path &path, Frame &frame) {
  kova::test::Frame read;
  if (!kova::test::ReadFrame(path.string(), read)) return false;
  frame.width = read.width;
  frame.height = read.height;
  frame.rgb = std::move(read.rgb);
  return true;
}

// One frame: true when it matches.
bool CompareFrame(const fs::path &native, const fs::path &windowsFolder) {
  const std::string name = native.stem().string();
  const fs::path windowsPath = windowsFolder / (name + ".ppm");
  Frame expected;
  Frame actual;
  std::string error;
  if (!kova::replay::ReadPngFile(native.string(), expected, error)) {
    std::printf("FAIL %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  if (!ReadPpm(windowsPath, actual)) {
    std::printf("FAIL %s: no frame from the Windows build (%s)\n", name.c_str(),
                windowsPath.string().c_str());
    return false;
  }
  const kova::replay::ImageComparison result =
      kova::replay::CompareImages(expected, actual, kTolerance);
  // The sizes must be checked before the pixel count, since a count of differing pixels says
  // nothing about two pictures of unequal size.
  if (!result.sameSize) {
    std::printf("FAIL %s: %d x %d from Windows, %d x %d native\n", name.c_str(), actual.width,
                actual.height, expected.width, expected.height);
    return false;
  }
  if (result.differing != 0) {
    // The diff lands beside the Windows frames, so the native folder that main lists gains no
    // extra PNG from it. If it cannot be written, the message just leaves out the path; the frame
    // fails either way.
    const std::string diffPath = (windowsFolder / (name + "-diff.png")).string();
    const bool written = kova::replay::WritePngFile(diffPath, result.diff, error);
    std::printf("FAIL %s: %llu pixels differ by more than %d (largest %d, first at %d,%d)%s%s\n",
                name.c_str(), static_cast<unsigned long long>(result.differing), kTolerance,
                result.largest, result.firstX, result.firstY, written ? "; diff: " : "",
                written ? diffPath.c_str() : "");
    return false;
  }
  std::printf("ok %s: %d x %d, largest channel difference %d\n", name.c_str(), actual.width,
              actual.height, result.largest);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s NATIVE_FOLDER WINDOWS_FOLDER\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> natives;
  std::error_code failure;
  // With the error code a folder that cannot be opened gives an empty loop instead of an
  // exception, so the code has to be looked at after the loop.
  for (const fs::directory_entry &entry : fs::directory_iterator(argv[1], failure)) {
    if (entry.path().extension() == ".png") natives.push_back(entry.path());
  }
  if (failure) {
    std::fprintf(stderr, "%s: %s\n", argv[1], failure.message().c_str());
    return 1;
  }
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(natives.begin(), natives.end());
  int passed = 0;
  int failed = 0;
  for (const fs::path &native : natives) {
    if (CompareFrame(native, argv[2])) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  // A folder without PNG files compares nothing and must not count as success, hence the demand
  // for at least one pass.
  return failed == 0 && passed > 0 ? 0 : 1;
}
