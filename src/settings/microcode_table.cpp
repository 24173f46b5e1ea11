// Checksums of the microcodes known to ship with games, and the command set
// each one's display lists are written for. No known microcode uses family
// 8; that family is chosen by hand.
#include <algorithm>
#include <array>

#include "settings/identify.h"

namespace kova::settings {

namespace {

struct KnownMicrocode {
  uint32_t checksum;
  int32_t family;
};

constexpr KnownMicrocode kKnownMicrocodes[] = {
    {0xFF616999, 0}, {0xF6881807, 0}, {0xCB00AA83, 0}, {0x9F220178, 0}, {0x992A1AA3, 0},
    {0x86CB2DF5, 0}, {0x3C252716, 0},

    {0xFEB18051, 1}, {0xDB216776, 1}, {0xD7BCA20B, 1}, {0xCF456ADB, 1}, {0xC42A995A, 1},
    {0xC1EF7DA0, 1}, {0xB11DEC2F, 1}, {0xA0578DB9, 1}, {0x66C8EFBA, 1}, {0x6333FBF9, 1},
    {0x5ACE1350, 1}, {0x51BC68D7, 1}, {0x490D67E5, 1}, {0x4281C96A, 1}, {0x3784DE90, 1},
    {0x2D27C4BA, 1}, {0x2CBC00E3, 1}, {0x181C5D39, 1}, {0x014F28B2, 1},

    {0xC67318F3, 2}, {0x8634D46D, 2},

    {0xC7E12208, 3}, {0x81B7044C, 3},

    {0xDED257F8, 4}, {0xDAA0DF73, 4}, {0xCFBA1CCA, 4}, {0xCF35DF5D, 4}, {0xBD24F5CE, 4},
    {0xADC05B94, 4}, {0xA773522B, 4}, {0x9D544459, 4}, {0x785CA593, 4}, {0x6E0BB473, 4},
    {0x6BBA9076, 4}, {0x680A7F5E, 4}, {0x5C3E585A, 4}, {0x3724D5A6, 4}, {0x2A055441, 4},
    {0x20FB172C, 4}, {0x1392F27F, 4}, {0x1069BF0E, 4}, {0x0B041373, 4},

    {0xBA53B4A5, 5},

    {0x8BA4A545, 6}, {0x3D4EBB4C, 6}, {0x2B7224D3, 6},

    {0x548DB093, 7}, {0x2F2BD9DD, 7},
};
static_assert(std::size(kKnownMicrocodes) == 55);

// Sorted by checksum once, for a binary search.
constexpr auto kByChecksum = [] {
  std::array<KnownMicrocode, std::size(kKnownMicrocodes)> sorted = {};
  std::copy(std::begin(kKnownMicrocodes), std::end(kKnownMicrocodes), sorted.begin());
  std::sort(sorted.begin(), sorted.end(), [](const KnownMicrocode &a, const KnownMicrocode &b) {
    return a.checksum < b.checksum;
  });
  return sorted;
}();

}  // namespace

int32_t BuiltInFamily(uint32_t checksum) {
  const auto found = std::lower_bound(
      kByChecksum.begin(), kByChecksum.end(), checksum,
      [](const KnownMicrocode &entry, uint32_t value) { return entry.checksum < value; });
  return found != kByChecksum.end() && found->checksum == checksum ? found->family : -1;
}

}  // namespace kova::settings
