// The key of a tile: a checksum of its raw bytes in Tmem, taken without
// decoding, mixed with its palette and sampling modes.
//
// Word reads wrap within the 16 KiB of Tmem, as decoding does: a tall tile
// or a long line never reads outside it.
#include <bit>

#include "core/render_state.h"
#include "texture/cache.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova {

namespace {

// The tile's modes and bounds, so that the same bytes sampled differently
// give another key.
uint32_t Seed(const TileDescriptor &tile) {
  const uint32_t clamps = uint32_t{tile.clamp_t} << 6 | tile.clamp_s;
  const uint32_t mirrors = uint32_t{tile.mirror_t} << 6 | tile.mirror_s;
  uint32_t seed = ((clamps * 2) ^ mirrors) << 13;
  seed ^= tile.tmem ^ rs.textures.TexMode;
  seed ^= (0x1100u << (tile.lrt & 31)) | (5u << (tile.lrs & 31));
  seed ^= (0x900u << (tile.ult & 31)) | (3u << (tile.uls & 31));
  seed ^= (3u << tile.shift_s) ^ (5u << tile.shift_t);
  // A 4-bit colour-indexed tile reads one bank of the palette, an 8-bit one
  // all of it.
  if (tile.format == 2 && tile.size == 0) seed ^= rs.textures.Tlut.BankCrc[tile.Palette & 15];
  if (tile.format == 2 && tile.size == 1) seed ^= rs.textures.Tlut.PaletteCrc;
  return seed;
}

// The four bytes at k, first byte least significant.
uint32_t TmemWord(uint32_t k) {
  const uint8_t *tmem = rs.textures.Tmem;
  k &= kTmemMask & ~3u;
  return uint32_t{tmem[k]} | uint32_t{tmem[k + 1]} << 8 | uint32_t{tmem[k + 2]} << 16 |
         uint32_t{tmem[k + 3]} << 24;
}

}  // namespace

uint32_t TextureChecksum(TileDescriptor &tile) {
  uint32_t crc = Seed(tile);
  if (uint64_t{tile.width} * tile.height > kMaxDecodedTexels) {
    tile.CRC = kDecodeTooLarge;
    return static_cast<uint32_t>(kDecodeTooLarge);
  }
  uint32_t rows = tile.mask_t != 0 ? 1u << tile.mask_t : tile.height;
  const uint32_t stride = tile.line / 4 > 0 ? tile.line / 4 : 1;  // words per row
  uint32_t columns = stride;
  // The last row and the last word of each row are left out of the sum.
  if (rows > 2) --rows;
  if (columns > 2) --columns;
  const uint32_t base = 8 * tile.tmem;
  for (uint32_t r = 0; r < rows; ++r) {
    const int rowTurn = static_cast<int>(r & 15) + 7;
    for (uint32_t n = 0; n < columns; ++n) {
      const uint32_t w = TmemWord(base + 4 * (r * stride + n));
      crc = std::rotl(std::rotr(crc, rowTurn) + w, static_cast<int>(n & 15) + 9) ^ w;
    }
  }
  tile.CRC = static_cast<int32_t>(crc);
  return crc;
}

}  // namespace kova
