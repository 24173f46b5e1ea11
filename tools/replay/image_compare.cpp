/*
 * Finds and marks the pixels where two frames of equal size differ. A pixel counts by its worst
 * channel, so one channel beyond the tolerance is enough. Frames of unequal size, or without a
 * picture, return at once with an empty diff.
 */
#include "image_compare.h"

#include <algorithm>
#include <cstdlib>

namespace kova::replay {

ImageComparison CompareImages(const Frame &expected, const Frame &actual, int tolerance) {
  ImageComparison result;
  result.sameSize = HasPicture(expected) && HasPicture(actual) && expected.width == actual.width &&
                    expected.height == actual.height;
  if (!result.sameSize) return result;
  result.diff = expected;
  for (int32_t y = 0; y < expected.height; ++y) {
    for (int32_t x = 0; x < expected.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * expected.width + x) * 3;
      int worst = 0;
      for (size_t c = 0; c < 3; ++c) {
        worst = std::max(worst, std::abs(int{expected.rgb[at + c]} - int{actual.rgb[at + c]}));
      }
      result.largest = std::max(result.largest, worst);
      uint8_t *out = &result.diff.rgb[at];
      if (worst > tolerance) {
        // Rows are scanned from the top, so this is the topmost differing pixel, leftmost in its
        // row.
        if (result.differing++ == 0) result.firstX = x, result.firstY = y;
        out[0] = 255, out[1] = 0, out[2] = 0;
      } else {
        // A third of the mean: white becomes 765 / 9 = 85, dark enough for the red to stand out.
        const auto grey = static_cast<uint8_t>((out[0] + out[1] + out[2]) / 9);
        out[0] = out[1] = out[2] = grey;
      }
    }
  }
  return result;
}

}  // namespace kova::replay
