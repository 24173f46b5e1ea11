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

  // Tiles and texture memory. Corners are 10.2 fixed point; cmt and cms hold
  // the mirror (bit 0) and clamp (bit 1) flags.
  DisplayListEncoder &settile(uint8_t format, uint8_t size, uint32_t line, uint32_t tmem,
                              uint8_t tile, uint8_t palette, uint8_t cmt, uint8_t maskt,
                              uint8_t shiftt, uint8_t cms, uint8_t masks, uint8_t shifts) {
    return op(0xF5, (format & 7u) << 21 | (size & 3u) << 19 | (line & 0x1FF) << 9 | (tmem & 0x1FF),
              (tile & 7u) << 24 | (palette & 15u) << 20 | (cmt & 3u) << 18 | (maskt & 15u) << 14 |
                  (shiftt & 15u) << 10 | (cms & 3u) << 8 | (masks & 15u) << 4 | (shifts & 15u));
  }
  DisplayListEncoder &settilesize(uint8_t tile, uint32_t uls, uint32_t ult, uint32_t lrs,
                                  uint32_t lrt) {
    return Rectangle(0xF2, tile, uls, ult, lrs, lrt);
  }
  DisplayListEncoder &loadblock(uint8_t tile, uint32_t uls, uint32_t ult, uint32_t texels,
                                uint32_t dxt) {
    return Rectangle(0xF3, tile, uls, ult, texels - 1, dxt);
  }
  DisplayListEncoder &loadtile(uint8_t tile, uint32_t uls, uint32_t ult, uint32_t lrs,
                               uint32_t lrt) {
    return Rectangle(0xF4, tile, uls, ult, lrs, lrt);
  }
  // Palette entries first to last, loaded into the palette through tile.
  DisplayListEncoder &loadtlut(uint8_t tile, uint32_t first, uint32_t last) {
    return Rectangle(0xF0, tile, first << 2, 0, last << 2, 0);
  }
  // G_TEXTURE: 0xD7 in families 4 and 8, else 0xBB.
  DisplayListEncoder &texture(uint16_t scaleS, uint16_t scaleT, uint8_t tile, uint8_t on) {
    const uint8_t opcode = (family == 4 || family == 8) ? 0xD7 : 0xBB;
    return op(opcode, (tile & 7u) << 8 | on, uint32_t{scaleS} << 16 | scaleT);
  }
  DisplayListEncoder &Rectangle(uint8_t opcode, uint8_t tile, uint32_t uls, uint32_t ult,
                                uint32_t lrs, uint32_t lrt) {
    return op(opcode, (uls & 0xFFF) << 12 | (ult & 0xFFF),
              (tile & 7u) << 24 | (lrs & 0xFFF) << 12 | (lrt & 0xFFF));
  }

  bool LaterLayout() const { return family == 4 || family == 7; }
  uint8_t DlOpcode() const { return LaterLayout() ? 0xDE : 0x06; }
  uint8_t EnddlOpcode() const { return LaterLayout() ? 0xDF : 0xB8; }
};

}  // namespace kova::test
