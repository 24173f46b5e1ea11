#include "core/memory.h"

#include <bit>

namespace kova::mem {

void CopyRdramBytes(uint8_t *dest, uint32_t address, uint32_t count) {
  const View rdram = Rdram();
  uint32_t a = address & kRdramMask;
  uint32_t i = 0;
  // Whole words inside the view: each native word holds four console bytes,
  // the first in its most significant byte.
  if (rdram.base != nullptr && a < rdram.size && count <= rdram.size - a) {
    for (; i < count && (a & 3) != 0; ++i, ++a) dest[i] = rdram.base[a ^ 3];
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
