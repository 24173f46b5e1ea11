#include "core/memory.h"

namespace kova::mem {

void CopyRdramBytes(uint8_t *dest, uint32_t address, uint32_t count) {
  const View rdram = Rdram();
  uint32_t a = address & kRdramMask;
  uint32_t i = 0;
  // Whole words inside the view: each native word holds four console bytes,
  // the first in its most significant byte.
  if (rdram.base != nullptr && a < rdram.size && count <= rdram.size - a) {
    for (; i < count && (a & 3) != 0; ++i, ++a) dest[i] = rdram.base[a ^ 3];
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
