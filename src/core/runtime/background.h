// What the background drawing keeps for itself: the image it stages before
// the upload.
#pragma once

#include <cstdint>

#include "core/state/textures.h"

namespace kova {

// The background is staged at a fixed 512 x 256 texels; texture
// coordinates are fractions of it.
inline constexpr uint32_t kStagingWidth = 512;
inline constexpr uint32_t kStagingHeight = 256;

struct BackgroundRuntime {
  Texel Staging[kStagingWidth * kStagingHeight] = {};
};

}  // namespace kova
