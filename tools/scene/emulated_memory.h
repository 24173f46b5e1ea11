// Writing big-endian data into word-swapped memory, as a host lays it out:
// the word at emulated address a at offset a, a byte at a ^ 3, a half at a ^ 2.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace kova::scene {

using Memory = std::vector<uint8_t>;

inline void PokeWord(Memory &memory, uint32_t address, uint32_t word) {
  std::memcpy(memory.data() + address, &word, 4);
}
inline uint32_t PeekWord(const Memory &memory, uint32_t address) {
  uint32_t word;
  std::memcpy(&word, memory.data() + address, 4);
  return word;
}
inline void PokeHalf(Memory &memory, uint32_t address, uint16_t half) {
  std::memcpy(memory.data() + (address ^ 2), &half, 2);
}
inline uint16_t PeekHalf(const Memory &memory, uint32_t address) {
  uint16_t half;
  std::memcpy(&half, memory.data() + (address ^ 2), 2);
  return half;
}
inline void PokeByte(Memory &memory, uint32_t address, uint8_t byte) { memory[address ^ 3] = byte; }
inline uint8_t PeekByte(const Memory &memory, uint32_t address) { return memory[address ^ 3]; }

// Bytes in the console's own (big-endian) order, starting at address.
inline void PokeBytes(Memory &memory, uint32_t address, std::initializer_list<uint8_t> bytes) {
  for (uint8_t byte : bytes) PokeByte(memory, address++, byte);
}
inline void PokeBytes(Memory &memory, uint32_t address, const uint8_t *bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) PokeByte(memory, address++, bytes[i]);
}

}  // namespace kova::scene

// The tests write memory with these helpers from their own namespace.
namespace kova::test {
using namespace kova::scene;
}  // namespace kova::test
