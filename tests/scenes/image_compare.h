// Comparing a rendered frame with its golden image, channel by channel.
#pragma once

#include <cstdint>

#include "frame.h"

namespace kova::test {

struct ImageComparison {
  bool sameSize = false;
  uint64_t differing = 0;  // pixels with a channel off by more than the tolerance
  int largest = 0;         // the largest difference of any channel
  int firstX = -1, firstY = -1;
  // The expected image dimmed to grey, differing pixels in red.
  replay::Frame diff;
};

// image_compare.cpp
ImageComparison CompareImages(const replay::Frame &expected, const replay::Frame &actual,
                              int tolerance);

}  // namespace kova::test
