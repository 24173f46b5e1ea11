// Writes display lists into emulated RDRAM by the commands' console names,
// with the opcodes of the chosen microcode family. Used by the demo scenes and
// the tests.
#pragma once

#include <cstdint>

#include "emulated_memory.h"

namespace kova::scene {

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

  // Matrices. Parameter bits as the F3D layout gives them; the later layout
  // moves projection to bit 2 and pushes when bit 0 is clear.
  static constexpr uint8_t G_MTX_PROJECTION = 1;
  static constexpr uint8_t G_MTX_LOAD = 2;
  static constexpr uint8_t G_MTX_PUSH = 4;
  DisplayListEncoder &mtx(uint32_t address, uint8_t params) {
    if (LaterGeometry()) {
      const uint32_t p = ((params & G_MTX_PROJECTION) ? 4u : 0u) | (params & G_MTX_LOAD) |
                         ((params & G_MTX_PUSH) ? 0u : 1u);
      return op(0xDA, 0x380000 | p, address);
    }
    return op(0x01, (uint32_t{params} << 16) | 0x40, address);
  }
  DisplayListEncoder &popmtx() { return LaterGeometry() ? op(0xD8, 0x380002, 64) : op(0xBD, 0, 0); }

  // G_VTX: count vertices from address into entries first onwards.
  DisplayListEncoder &vtx(uint32_t first, uint32_t count, uint32_t address) {
    switch (family) {
      case 1:
      case 3:
        return op(0x04, (first << 17) | (((count << 10) | (16 * count - 1)) & 0xFFFF), address);
      case 2: return op(0x04, ((first * 5) << 16) | (count ? count * 528 - 1 : 0), address);
      case 4:
      case 8: return op(0x01, (count << 12) | ((first + count) << 1), address);
      default:  // 0 and 5: sixteen entries, one to sixteen vertices
        return op(0x04, ((count - 1) << 20) | (first << 16) | (count * (family == 5 ? 12 : 16)),
                  address);
    }
  }

  // G_MOVEMEM with its index; offset is the later layout's byte offset.
  DisplayListEncoder &movemem(uint8_t index, uint32_t address, uint32_t offset = 0) {
    if (LaterGeometry()) return op(0xDC, ((offset / 8) << 8) | index, address);
    return op(0x03, (uint32_t{index} << 16) | 0x10, address);
  }
  DisplayListEncoder &viewport(uint32_t address) {
    return movemem(LaterGeometry() ? 8 : 0x80, address);  // G_MV_VIEWPORT
  }
  // Light n's 16-byte record (G_MV_L0 + 2n, or G_MV_LIGHT at 48 + 24n).
  DisplayListEncoder &light(uint32_t n, uint32_t address) {
    if (family == 7) return op(0xDC, ((48 + 24 * n) << 6) | 10, address);
    if (LaterGeometry()) return movemem(10, address, 48 + 24 * n);
    return movemem(static_cast<uint8_t>(0x86 + 2 * n), address);
  }

  // G_MOVEWORD with its index and offset.
  DisplayListEncoder &moveword(uint8_t index, uint32_t offset, uint32_t value) {
    if (LaterGeometry()) return op(0xDB, (uint32_t{index} << 16) | (offset & 0xFFFF), value);
    return op(0xBC, ((offset & 0xFFFF) << 8) | index, value);
  }
  // G_MW_NUMLIGHT for n directional lights, in the family's encoding.
  DisplayListEncoder &numlight(uint32_t n) {
    switch (family) {
      case 0:
      case 2:
      case 5: return moveword(2, 0, 0x80000000u + 32 * (n + 1));
      case 1:
      case 3: return moveword(2, 0, 32 * (n + 1));
      case 6: return moveword(2, 0, n);
      case 7: return moveword(2, 0, 48 * n);
      default: return moveword(2, 0, 24 * n);
    }
  }
  DisplayListEncoder &perspnorm(uint16_t value) { return moveword(14, 0, value); }

  // Rasteriser commands, the same in every family.
  DisplayListEncoder &setcimg(uint8_t format, uint8_t size, uint32_t width, uint32_t address) {
    return op(0xFF, uint32_t{format} << 21 | uint32_t{size} << 19 | ((width - 1) & 0xFFF), address);
  }

  bool LaterLayout() const { return family == 4 || family == 7; }
  // Families whose matrix, vertex, memory and word commands use the later layout.
  bool LaterGeometry() const { return family == 4 || family == 7 || family == 8; }
  uint8_t DlOpcode() const { return LaterLayout() ? 0xDE : 0x06; }
  uint8_t EnddlOpcode() const { return LaterLayout() ? 0xDF : 0xB8; }
};

}  // namespace kova::scene
