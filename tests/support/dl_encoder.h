// Writes display lists into test RDRAM by the commands' console names, with
// the opcodes of the chosen microcode family.
#pragma once

#include <cstdint>

#include "emulated_memory.h"

namespace kova::test {

struct DisplayListEncoder {
  Memory &rdram;
  int family;
  uint32_t address;  // where the next command is written

  DisplayListEncoder(Memory &memory, int microcodeFamily, uint32_t start)
      : rdram(memory), family(microcodeFamily), address(start) {}

  DisplayListEncoder &raw(uint32_t w0, uint32_t w1) {
    PokeWord(rdram, address, w0);
    PokeWord(rdram, address + 4, w1);
    address += 8;
    return *this;
  }
  DisplayListEncoder &op(uint8_t opcode, uint32_t low24, uint32_t w1) {
    return raw((uint32_t{opcode} << 24) | (low24 & 0xFFFFFF), w1);
  }

  // List control.
  DisplayListEncoder &dl(uint32_t target) { return op(DlOpcode(), 0x000000, target); }
  DisplayListEncoder &branch(uint32_t target) { return op(DlOpcode(), 0x010000, target); }
  DisplayListEncoder &dlParam(uint8_t p, uint32_t target) {
    return op(DlOpcode(), uint32_t{p} << 16, target);
  }
  DisplayListEncoder &enddl() { return op(EnddlOpcode(), 0, 0); }
  DisplayListEncoder &spnoop() { return op(0x00, 0, 0); }

  // Rasteriser commands, the same in every family.
  DisplayListEncoder &setcimg(uint8_t format, uint8_t size, uint32_t width, uint32_t address) {
    return op(0xFF, uint32_t{format} << 21 | uint32_t{size} << 19 | ((width - 1) & 0xFFF), address);
  }

  bool LaterLayout() const { return family == 4 || family == 7; }
  uint8_t DlOpcode() const { return LaterLayout() ? 0xDE : 0x06; }
  uint8_t EnddlOpcode() const { return LaterLayout() ? 0xDF : 0xB8; }
};

}  // namespace kova::test
