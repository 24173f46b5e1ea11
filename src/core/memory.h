// Access to the host's emulated memories.
//
// The host hands over RDRAM, DMEM, IMEM and the cartridge header word-swapped:
// the big-endian 32-bit word at emulated address a lies at host offset a as a
// native word, a byte at a ^ 3 and a 16-bit half at a ^ 2. Everything here is
// bounded by the size of the view: whatever address a display list names, no
// read or write leaves the host's buffer. A read outside yields 0 and a write
// outside is dropped.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/render_state.h"

namespace kova::mem {

inline constexpr uint32_t kRdramSize = 0x800000;  // 8 MiB
inline constexpr uint32_t kRdramMask = 0x7FFFFF;
inline constexpr uint32_t kDmemSize = 0x1000;
inline constexpr uint32_t kImemSize = 0x1000;
inline constexpr uint32_t kHeaderSize = 0x40;

// Cartridge header layout: the two checksums, the game's internal name
// (20 bytes, blank padded) and the country code.
inline constexpr uint32_t kHeaderChecksum1 = 0x10;
inline constexpr uint32_t kHeaderChecksum2 = 0x14;
inline constexpr uint32_t kInternalNameOffset = 0x20;
inline constexpr uint32_t kInternalNameLength = 20;
inline constexpr uint32_t kCountryCodeOffset = 0x3E;

// One word-swapped memory view.
struct View {
  uint8_t *base;
  uint32_t size;
};

inline View Rdram() {
  return {rs.host.RDRAM, rs.host.RdramSize < kRdramSize ? rs.host.RdramSize : kRdramSize};
}
inline View Dmem() { return {rs.host.DMEM, kDmemSize}; }
inline View Imem() { return {rs.host.IMEM, kImemSize}; }
inline View Header() { return {rs.host.HEADER, kHeaderSize}; }

inline uint32_t Read32(View v, uint32_t offset) {
  if (v.base == nullptr || offset > v.size - 4) return 0;
  uint32_t word;
  std::memcpy(&word, v.base + offset, 4);
  return word;
}

inline uint16_t Read16(View v, uint32_t address) {
  const uint32_t offset = address ^ 2;
  if (v.base == nullptr || offset > v.size - 2) return 0;
  uint16_t half;
  std::memcpy(&half, v.base + offset, 2);
  return half;
}

inline uint8_t Read8(View v, uint32_t address) {
  const uint32_t offset = address ^ 3;
  if (v.base == nullptr || offset >= v.size) return 0;
  return v.base[offset];
}

inline void Write32(View v, uint32_t offset, uint32_t word) {
  if (v.base == nullptr || offset > v.size - 4) return;
  std::memcpy(v.base + offset, &word, 4);
}

inline void Write16(View v, uint32_t address, uint16_t half) {
  const uint32_t offset = address ^ 2;
  if (v.base == nullptr || offset > v.size - 2) return;
  std::memcpy(v.base + offset, &half, 2);
}

inline void Write8(View v, uint32_t address, uint8_t byte) {
  const uint32_t offset = address ^ 3;
  if (v.base == nullptr || offset >= v.size) return;
  v.base[offset] = byte;
}

// RDRAM addresses are masked to 23 bits before use; the look-ahead of a
// command in the last bytes of the 8 MiB reads 0 past the end.
inline uint32_t Rdram32(uint32_t address) { return Read32(Rdram(), address & kRdramMask); }
inline uint16_t Rdram16(uint32_t address) { return Read16(Rdram(), address & kRdramMask); }
inline uint8_t Rdram8(uint32_t address) { return Read8(Rdram(), address & kRdramMask); }
inline void WriteRdram32(uint32_t address, uint32_t word) {
  Write32(Rdram(), address & kRdramMask, word);
}
inline void WriteRdram16(uint32_t address, uint16_t half) {
  Write16(Rdram(), address & kRdramMask, half);
}
inline void WriteRdram8(uint32_t address, uint8_t byte) {
  Write8(Rdram(), address & kRdramMask, byte);
}

// Copies count bytes of RDRAM, in emulated (big-endian) byte order, starting
// at the masked address; bytes past the end of RDRAM read as 0.
void CopyRdramBytes(uint8_t *dest, uint32_t address, uint32_t count);

// Registers are host pointers that may be absent: a missing one reads 0 and
// ignores writes.
inline uint32_t ReadRegister(const uint32_t *reg) { return reg != nullptr ? *reg : 0; }
inline void OrRegister(uint32_t *reg, uint32_t bits) {
  if (reg != nullptr) *reg |= bits;
}

}  // namespace kova::mem
