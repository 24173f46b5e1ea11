// Texel format conversion: a tile's texels in Tmem turned into RGBA8888.
#pragma once

#include <array>
#include <cstdint>

#include "core/render_state.h"

namespace kova::texture {

// decode.cpp

// One RGBA 5551 value. The 5-bit components are shifted, not replicated:
// 31 becomes 248.
constexpr Texel Rgba5551(uint16_t value) {
  return {
      .r = static_cast<uint8_t>(((value >> 11) & 31) << 3),
      .g = static_cast<uint8_t>(((value >> 6) & 31) << 3),
      .b = static_cast<uint8_t>(((value >> 1) & 31) << 3),
      .a = static_cast<uint8_t>((value & 1) ? 255 : 0),
  };
}

// Every 16-bit RGBA 5551 texel value and its colour.
extern const std::array<Texel, 65536> Rgba16Table;

// The colour of every texel of a tile whose format has no decoder (YUV and
// the unused formats 5 to 7).
inline constexpr Texel kPlaceholderTexel = {.r = 100, .g = 150, .b = 200, .a = 255};

// Larger tiles are refused: width x height above this many texels.
inline constexpr uint64_t kMaxDecodedTexels = 131072;
inline constexpr int32_t kDecodeTooLarge = -2;
// The tile's texel buffer could not be allocated.
inline constexpr int32_t kDecodeNoMemory = -1;

// Fills the texel buffer of tile index from Tmem and the palette:
// width x height texels, row after row. Returns 0, or kDecodeTooLarge (and
// sets the tile's CRC to -2), or kDecodeNoMemory.
int32_t DecodeTile(uint32_t index);

}  // namespace kova::texture
