#include "core/memory.h"

#include <bit>
#include <cstring>

namespace kova::mem {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Sixteen bytes a vector, each word's four bytes reversed by one shuffle, on
// processors that have it (SSSE3, from 2006 on); four vectors a step.
// Returns the bytes copied: whole steps only.
[[gnu::target("ssse3")]] uint32_t CopyReversedWords64(uint8_t *dest, const uint8_t *source,
                                                      uint32_t count) {
  using Bytes = uint8_t __attribute__((vector_size(16)));
  const auto reverse = [&](uint32_t offset) {
    Bytes bytes;
    std::memcpy(&bytes, source + offset, sizeof bytes);
    bytes =
        __builtin_shufflevector(bytes, bytes, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    std::memcpy(dest + offset, &bytes, sizeof bytes);
  };
  uint32_t i = 0;
  for (; count - i >= 64; i += 64) {
    reverse(i);
    reverse(i + 16);
    reverse(i + 32);
    reverse(i + 48);
  }
  return i;
}

uint32_t CopyReversedWordsFast(uint8_t *dest, const uint8_t *source, uint32_t count) {
  return __builtin_cpu_supports("ssse3") ? CopyReversedWords64(dest, source, count) : 0;
}
#else
uint32_t CopyReversedWordsFast(uint8_t *, const uint8_t *, uint32_t) { return 0; }
#endif

}  // namespace

void CopyRdramBytes(uint8_t *dest, uint32_t address, uint32_t count) {
  const View rdram = Rdram();
  uint32_t a = address & kRdramMask;
  uint32_t i = 0;
  // Whole words inside the view: each native word holds four console bytes,
  // the first in its most significant byte.
  if (rdram.base != nullptr && a < rdram.size && count <= rdram.size - a) {
    for (; i < count && (a & 3) != 0; ++i, ++a) dest[i] = rdram.base[a ^ 3];
    const uint32_t fast = CopyReversedWordsFast(dest + i, rdram.base + a, count - i);
    i += fast;
    a += fast;
    // Two words at a time: reversing all eight bytes swaps the words too,
    // which turning by 32 bits undoes.
    const auto copyPair = [&](uint32_t offset) {
      uint64_t words;
      std::memcpy(&words, rdram.base + a + offset, 8);
      words = std::rotl(__builtin_bswap64(words), 32);
      std::memcpy(dest + i + offset, &words, 8);
    };
    for (; count - i >= 32; i += 32, a += 32) {
      copyPair(0);
      copyPair(8);
      copyPair(16);
      copyPair(24);
    }
    for (; count - i >= 8; i += 8, a += 8) copyPair(0);
    for (; count - i >= 4; i += 4, a += 4) {
      uint32_t word;
      std::memcpy(&word, rdram.base + a, 4);
      word = __builtin_bswap32(word);
      std::memcpy(dest + i, &word, 4);
    }
  }
  for (; i < count; ++i, ++a) dest[i] = Read8(rdram, a);
}

}  // namespace kova::mem
