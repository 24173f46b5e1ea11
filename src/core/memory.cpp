#include "core/memory.h"

namespace kova::mem {

void CopyRdramBytes(uint8_t *dest, uint32_t address, uint32_t count) {
  const View rdram = Rdram();
  uint32_t a = address & kRdramMask;
  for (uint32_t i = 0; i < count; ++i, ++a) dest[i] = Read8(rdram, a);
}

}  // namespace kova::mem
