// kova-compare-world: compares a frame the plugin presented with the picture
// an independent VRML browser drew of the world exported from that frame.
// The world leaves out what is 2-D (the clear, rectangles, backgrounds) and
// the browser draws its own background, so each picture's background is the
// colour of its top left pixel, and what is drawn over it is compared:
//  - coverage: the pixels drawn in one picture and not in the other, at most
//    kMaxCoverageMismatch of the picture (the edges of triangles, where two
//    rasterisers round differently);
//  - colour: over the pixels drawn in both, the mean of the largest channel
//    difference at most kMaxMeanDifference, and at most kMaxFarOffShare of
//    them off by more than kFarOff (texture filtering and mipmaps differ).
// The same triangles in the same places with the same colours pass; a
// triangle missing, moved by a few pixels or coloured otherwise does not.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png_file.h"

namespace {

using kova::replay::Frame;

constexpr int kBackgroundTolerance = 6;
constexpr double kMaxCoverageMismatch = 0.005;
constexpr double kMaxMeanDifference = 4.0;
constexpr int kFarOff = 48;
constexpr double kMaxFarOffShare = 0.02;

const uint8_t *Pixel(const Frame &frame, int x, int y) {
  return frame.rgb.data() + 3 * (static_cast<size_t>(y) * frame.width + x);
}

int Difference(const uint8_t *a, const uint8_t *b) {
  int largest = 0;
  for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a[c] - b[c]));
  return largest;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s FRAME.png BROWSER.png [DIFF.png]\n", argv[0]);
    return 2;
  }
  Frame ours;
  Frame theirs;
  std::string error;
  if (!kova::replay::ReadPngFile(argv[1], ours, error) ||
      !kova::replay::ReadPngFile(argv[2], theirs, error)) {
    std::printf("FAIL: %s\n", error.c_str());
    return 1;
  }
  if (ours.width != theirs.width || ours.height != theirs.height || ours.width == 0) {
    std::printf("FAIL: %s is %d x %d, %s is %d x %d\n", argv[1], ours.width, ours.height, argv[2],
                theirs.width, theirs.height);
    return 1;
  }
  const uint8_t *ourBackground = Pixel(ours, 0, 0);
  const uint8_t *theirBackground = Pixel(theirs, 0, 0);
  Frame diff;
  diff.width = ours.width;
  diff.height = ours.height;
  diff.rgb.assign(ours.rgb.size(), 0);
  uint64_t onlyOne = 0, both = 0, farOff = 0, total = 0;
  double differences = 0;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      const uint8_t *a = Pixel(ours, x, y);
      const uint8_t *b = Pixel(theirs, x, y);
      const bool drawnA = Difference(a, ourBackground) > kBackgroundTolerance;
      const bool drawnB = Difference(b, theirBackground) > kBackgroundTolerance;
      uint8_t *d = diff.rgb.data() + (a - ours.rgb.data());
      ++total;
      if (drawnA != drawnB) {
        ++onlyOne;
        d[0] = 255;  // red: drawn in one picture only
        continue;
      }
      if (!drawnA) continue;
      ++both;
      const int off = Difference(a, b);
      differences += off;
      if (off > kFarOff) {
        ++farOff;
        d[2] = 255;  // blue: drawn in both, colours far apart
      } else {
        d[1] = static_cast<uint8_t>(std::min(255, 64 + 4 * off));  // green: agreeing
      }
    }
  }
  const double mismatch = static_cast<double>(onlyOne) / static_cast<double>(total);
  const double mean = both != 0 ? differences / static_cast<double>(both) : 0.0;
  const double farShare = both != 0 ? static_cast<double>(farOff) / static_cast<double>(both) : 0.0;
  const bool passed = both != 0 && mismatch <= kMaxCoverageMismatch && mean <= kMaxMeanDifference &&
                      farShare <= kMaxFarOffShare;
  std::printf(
      "%s %s: %llu pixels drawn in both, coverage differs in %.2f%% (at most %.1f%%), mean colour "
      "difference %.2f (at most %.0f), %.2f%% off by more than %d (at most %.0f%%)\n",
      passed ? "ok" : "FAIL", argv[1], static_cast<unsigned long long>(both), 100.0 * mismatch,
      100.0 * kMaxCoverageMismatch, mean, kMaxMeanDifference, 100.0 * farShare, kFarOff,
      100.0 * kMaxFarOffShare);
  if (argc == 4 && !kova::replay::WritePngFile(argv[3], diff, error)) {
    std::printf("%s\n", error.c_str());
  }
  return passed ? 0 : 1;
}
