// The key of a tile: a checksum of its raw bytes in Tmem, taken without
// decoding, mixed with its palette and sampling modes.
//
// Word reads wrap within the 16 KiB of Tmem, as decoding does: a tall tile
// or a long line never reads outside it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "core/engine_api.h"
#include "core/render_state.h"
#include "texture/cache.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova::texture {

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
  if (tile.format == kFormatCi && tile.size == kSize4Bit) {
    seed ^= rs.textures.Tlut.BankCrc[tile.palette & 15];
  }
  if (tile.format == kFormatCi && tile.size == kSize8Bit) seed ^= rs.textures.Tlut.PaletteCrc;
  return seed;
}

// The four bytes at p, first byte least significant.
inline uint32_t LoadWord(const uint8_t *p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
  }
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The word at k, its address wrapping within Tmem.
uint32_t TmemWord(uint32_t k) { return LoadWord(rs.textures.Tmem + (k & kTmemMask & ~3u)); }

// One word into the sum: the row turns the sum right, the column left.
inline uint32_t Step(uint32_t crc, int rowTurn, int columnTurn, uint32_t w) {
  return std::rotl(std::rotr(crc, rowTurn) + w, columnTurn) ^ w;
}

// The first R words of a run of sixteen, from a column that is a multiple
// of 16, so that each word's left turn is a constant.
template <size_t... N>
uint32_t SumRun(uint32_t crc, [[maybe_unused]] int rowTurn, [[maybe_unused]] const uint8_t *words,
                std::index_sequence<N...> /*columns*/) {
  ((crc = Step(crc, rowTurn, static_cast<int>(N) + 9, LoadWord(words + 4 * N))), ...);
  return crc;
}

template <size_t R>
uint32_t SumFirst(uint32_t crc, int rowTurn, const uint8_t *words) {
  return SumRun(crc, rowTurn, words, std::make_index_sequence<R>());
}

using RunSum = uint32_t (*)(uint32_t crc, int rowTurn, const uint8_t *words);

template <size_t... R>
constexpr std::array<RunSum, sizeof...(R)> RunSums(std::index_sequence<R...> /*lengths*/) {
  return {&SumFirst<R>...};
}

// Rows of 2^n - 1 words are the common case: a row's last run is summed
// unrolled too, by its length.
constexpr std::array<RunSum, 16> kRunSums = RunSums(std::make_index_sequence<16>());

// The words of rows x columns, rows stride words apart from byte base on.
// A row that lies whole inside Tmem is read straight from it.
uint32_t SumWords(uint32_t crc, uint32_t base, uint32_t rows, uint32_t columns, uint32_t stride) {
  for (uint32_t r = 0; r < rows; ++r) {
    const int rowTurn = static_cast<int>(r & 15) + 7;
    const uint64_t start = base + 4 * (uint64_t{r} * stride);
    if (start + 4 * uint64_t{columns} <= kTmemSize) {
      const uint8_t *row = rs.textures.Tmem + start;
      uint32_t n = 0;
      for (; n + 16 <= columns; n += 16) crc = SumFirst<16>(crc, rowTurn, row + 4 * n);
      crc = kRunSums[columns - n](crc, rowTurn, row + 4 * n);
      continue;
    }
    for (uint32_t n = 0; n < columns; ++n) {
      crc = Step(crc, rowTurn, static_cast<int>(n & 15) + 9,
                 TmemWord(static_cast<uint32_t>(start) + 4 * n));
    }
  }
  return crc;
}

// Bytes of another texture mostly differ at the start or the end: those
// are compared first.
bool SameBytes(const uint8_t *a, const uint8_t *b, uint32_t length) {
  if (length >= 16) {
    uint64_t ends[4];
    std::memcpy(&ends[0], a, 8);
    std::memcpy(&ends[1], b, 8);
    std::memcpy(&ends[2], a + length - 8, 8);
    std::memcpy(&ends[3], b + length - 8, 8);
    if (ends[0] != ends[1] || ends[2] != ends[3]) return false;
  }
  return std::memcmp(a, b, length) == 0;
}

// The sum of words that lie in one run of Tmem, taken from a memo when the
// same seed and layout met the same bytes before.
uint32_t MemoisedSum(uint32_t seed, uint32_t base, uint32_t rows, uint32_t columns, uint32_t stride,
                     uint32_t length) {
  TextureState &textures = rs.textures;
  const uint8_t *bytes = textures.Tmem + base;
  // Two places a memo may take, chosen by the layout and the bytes at both
  // ends of the run: the textures of a frame, loaded into the same Tmem one
  // after the other, each keep their own. A new memo replaces the one of the
  // two used longer ago.
  uint64_t ends[2] = {};
  if (length >= 16) {
    std::memcpy(&ends[0], bytes, 8);
    std::memcpy(&ends[1], bytes + length - 8, 8);
  }
  uint64_t place = (uint64_t{seed} << 32 | base) ^ (uint64_t{rows} << 40 | columns << 20 | stride);
  place = (place ^ ends[0] ^ std::rotl(ends[1], 29)) * 0x9E3779B97F4A7C15u;
  ChecksumMemo *places[2] = {&rt.textures.ChecksumMemos[place >> 54 & (kChecksumMemos - 1)],
                             &rt.textures.ChecksumMemos[place >> 44 & (kChecksumMemos - 1)]};
  const uint32_t now = ++rt.textures.ChecksumMemoClock;
  for (ChecksumMemo *candidate : places) {
    const ChecksumMemo &m = *candidate;
    if (m.used && m.seed == seed && m.base == base && m.rows == rows && m.columns == columns &&
        m.stride == stride && m.bytes.size() == length &&
        (length == 0 || SameBytes(m.bytes.data(), bytes, length))) {
      candidate->lastUse = now;
      return m.checksum;
    }
  }
  const uint32_t checksum = SumWords(seed, base, rows, columns, stride);
  const auto age = [now](const ChecksumMemo *m) { return m->used ? now - m->lastUse : ~0u; };
  ChecksumMemo &memo = age(places[0]) >= age(places[1]) ? *places[0] : *places[1];
  memo.lastUse = now;
  try {
    memo.bytes.assign(bytes, bytes + length);
  } catch (const std::bad_alloc &) {
    memo.used = false;  // no room for the bytes: no memo
    return checksum;
  }
  memo.used = true;
  memo.seed = seed;
  memo.base = base;
  memo.rows = rows;
  memo.columns = columns;
  memo.stride = stride;
  memo.checksum = checksum;
  return checksum;
}

}  // namespace

uint32_t TextureChecksum(TileDescriptor &tile) {
  const uint32_t seed = Seed(tile);
  if (uint64_t{tile.width} * tile.height > kMaxDecodedTexels) {
    tile.crc = kDecodeTooLarge;
    return static_cast<uint32_t>(kDecodeTooLarge);
  }
  uint32_t rows = tile.mask_t != 0 ? 1u << tile.mask_t : tile.height;
  const uint32_t stride = tile.line / 4 > 0 ? tile.line / 4 : 1;  // words per row
  uint32_t columns = stride;
  // The last row and the last word of each row are left out of the sum.
  if (rows > 2) --rows;
  if (columns > 2) --columns;
  // Rows beyond one pass over Tmem read, wrapped round its end, bytes already
  // summed. No game's tile reaches that far; a hostile one (a mask of 15
  // rows over long lines) would sum millions of words at every bind.
  const uint32_t distinctRows = (kTmemSize + 4 * stride - 1) / (4 * stride);
  rows = std::min(rows, distinctRows);
  CountWork(WorkKind::ChecksumWord, uint64_t{rows} * columns);
  const uint32_t base = 8 * tile.tmem;
  // Words that wrap round the end of Tmem are summed without a memo.
  const uint64_t end = rows == 0 ? base : base + 4 * (uint64_t{rows - 1} * stride + columns);
  const uint32_t crc = end <= kTmemSize ? MemoisedSum(seed, base, rows, columns, stride,
                                                      static_cast<uint32_t>(end - base))
                                        : SumWords(seed, base, rows, columns, stride);
  tile.crc = static_cast<int32_t>(crc);
  return crc;
}

}  // namespace kova::texture
