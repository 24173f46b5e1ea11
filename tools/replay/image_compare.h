// Comparing a rendered frame with its golden image, channel by channel: the
// golden tests and kova-replay --compare.
#pragma once

#include <cstdint>

#include "frame.h"

namespace kova::replay {

// Per channel: rasterisers differ slightly in rounding and on edges.
inline constexpr int kGoldenTolerance = 6;

struct ImageComparison {
  bool sameSize = false;
  uint64_t differing = 0;  // pixels with a channel off by more than the tolerance
  int largest = 0;         // the largest difference of any channel
  int firstX = -1, firstY = -1;
  // The expected image dimmed to grey, differing pixels in red.
  Frame diff;
};

// image_compare.cpp
ImageComparison CompareImages(const Frame &expected, const Frame &actual, int tolerance);

}  // namespace kova::replay
