// What the framebuffer room keeps for itself between calls, apart from the
// console's state.
#pragma once

#include <cstdint>
#include <vector>

namespace kova::framebuffer {

// Read-back rows of a resolved image, bottom up: row r holds image line
// ih - r. Kept from one resolve to the next so that its storage is made
// once.
struct ReadBack {
  std::vector<uint8_t> pixels;  // RGBA
  int32_t rowPixels = 0;
};

struct FramebufferRuntime {
  ReadBack resolveReadBack;
};

extern FramebufferRuntime runtime;

}  // namespace kova::framebuffer
