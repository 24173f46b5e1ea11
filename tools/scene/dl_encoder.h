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
  // G_RDPHALF_1 carrying the list address for the G_BRANCH_Z that follows.
  DisplayListEncoder &rdphalf_1(uint32_t w1) {
    return op(family == 2 || LaterGeometry() ? 0xE1 : 0xB4, 0, w1);
  }
  // G_BRANCH_Z: the depth test of vertex against z (the vertex's record
  // offset and doubled index in w0).
  DisplayListEncoder &branch_z(uint32_t vertex, uint32_t z) {
    return op(family == 4 ? 0x04 : 0xB0, (vertex * 5 & 0xFFF) << 12 | (vertex * 2 & 0xFFF), z);
  }
  // gSPBranchLessZ: the two commands above.
  DisplayListEncoder &branchlessz(uint32_t target, uint32_t vertex, uint32_t z) {
    return rdphalf_1(target).branch_z(vertex, z);
  }
  // Family 2's call of a list of count commands.
  DisplayListEncoder &dl_count(uint32_t target, uint16_t count) { return op(0xD5, count, target); }
  // G_LOAD_UCODE (family 1): the new microcode's text; only its effect on the
  // matrices is emulated.
  DisplayListEncoder &load_ucode(uint32_t text) { return op(0xAF, 0, text); }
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
  // G_TEXTURE: 0xD7 in families 4, 7 and 8, else 0xBB.
  DisplayListEncoder &texture(uint16_t scaleS, uint16_t scaleT, uint8_t tile, uint8_t on) {
    const uint8_t opcode = LaterGeometry() ? 0xD7 : 0xBB;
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
      case 7:  // end entry doubled, count of up to 4095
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
  // G_MW_FOG: the fog factor's multiplier and offset, signed halves.
  DisplayListEncoder &fogfactor(int16_t multiplier, int16_t offset) {
    return moveword(8, 0, Halves(multiplier, offset));
  }
  // gSPFogPosition: no fog at depth min, full fog at max, on the 0 to 1000
  // scale of the depth range. The multiplier keeps its low 16 bits, as the
  // console's macro does.
  DisplayListEncoder &fogposition(int32_t min, int32_t max) {
    const int32_t span = max - min;
    return fogfactor(static_cast<int16_t>(128000 / span),
                     static_cast<int16_t>((500 - min) * 256 / span));
  }
  // G_MW_POINTS: a new screen position (10.2 halves) for vertex n's 40-byte
  // record, whose screen field lies at byte 24.
  DisplayListEncoder &points(uint32_t n, int16_t x, int16_t y) {
    return moveword(12, 40 * n + 24, Halves(x, y));
  }
  // G_MODIFYVTX: one field (0x10 colour, 0x14 s and t) of a loaded entry.
  static constexpr uint8_t G_MWO_POINT_RGBA = 0x10;
  static constexpr uint8_t G_MWO_POINT_ST = 0x14;
  DisplayListEncoder &modifyvtx(uint8_t where, uint32_t vertex, uint32_t value) {
    return op(DoubledIndices() ? 0x02 : 0xB2, uint32_t{where} << 16 | (vertex * 2 & 0xFFFF), value);
  }

  // Triangles and lines of the F3D layout: entries addressed by index times
  // ten (family 0), two (families 1 and 3) or five (family 2), a flag byte on
  // top of the second word.
  // In families 4 and 8 the indices are doubled, G_TRI1 carries them in w0
  // and G_TRI2 one triangle in each word.
  DisplayListEncoder &tri1(uint32_t v0, uint32_t v1, uint32_t v2, uint8_t flag = 0) {
    if (DoubledIndices()) return op(0x05, Doubled(v0, v1, v2), 0);
    return op(0xBF, 0, uint32_t{flag} << 24 | IndexBytes(v0, v1, v2));
  }
  DisplayListEncoder &tri2(uint32_t v00, uint32_t v01, uint32_t v02, uint32_t v10, uint32_t v11,
                           uint32_t v12) {
    if (DoubledIndices()) {
      // Family 8 has G_DL at 0x06 and G_TRI2 at 0x07 (and 0xB1).
      return op(family == 8 ? 0x07 : 0x06, Doubled(v00, v01, v02), Doubled(v10, v11, v12));
    }
    return op(0xB1, IndexBytes(v00, v01, v02), IndexBytes(v10, v11, v12));
  }
  // G_QUAD: triangles (v0, v1, v2) and (v3, v0, v2) in families 1 to 3;
  // (v0, v1, v2) and (v0, v2, v3) in G_TRI2's encoding in families 4 and 8.
  DisplayListEncoder &quad(uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3) {
    if (DoubledIndices()) return op(0x07, Doubled(v0, v1, v2), Doubled(v0, v2, v3));
    return op(0xB5, 0, (IndexScale() * v0 & 0xFF) << 24 | IndexBytes(v1, v2, v3));
  }
  uint32_t IndexScale() const { return family == 1 || family == 3 ? 2 : family == 2 ? 5 : 10; }
  uint32_t IndexBytes(uint32_t a, uint32_t b, uint32_t c) const {
    const uint32_t k = IndexScale();
    return (k * a & 0xFF) << 16 | (k * b & 0xFF) << 8 | (k * c & 0xFF);
  }
  // Four triangles of entries 0 to 15, each {a, b, c}; all-zero ones are padding.
  DisplayListEncoder &tri4(const uint8_t (&triangles)[4][3]) {
    uint32_t w0 = 0, w1 = 0;
    for (uint32_t k = 0; k < 4; ++k) {
      w0 |= (triangles[k][0] & 0xFu) << (4 * k);
      w1 |= (triangles[k][1] & 0xFu) << (8 * k) | (triangles[k][2] & 0xFu) << (8 * k + 4);
    }
    return op(0xB1, w0, w1);
  }
  DisplayListEncoder &line3d(uint32_t v0, uint32_t v1) {
    return op(0xB5, 0, IndexBytes(v0, v1, 0));
  }
  static uint32_t Doubled(uint32_t a, uint32_t b, uint32_t c) {
    return ((a * 2) & 0xFF) << 16 | ((b * 2) & 0xFF) << 8 | ((c * 2) & 0xFF);
  }

  // Geometry mode bits, the F3D values.
  static constexpr uint32_t G_ZBUFFER = 0x00000001;
  static constexpr uint32_t G_SHADE = 0x00000004;
  static constexpr uint32_t G_SHADING_SMOOTH = 0x00000200;
  static constexpr uint32_t G_CULL_FRONT = 0x00001000;
  static constexpr uint32_t G_CULL_BACK = 0x00002000;
  static constexpr uint32_t G_FOG = 0x00010000;  // the same in the later layout
  static constexpr uint32_t G_LIGHTING = 0x00020000;
  static constexpr uint32_t G_TEXTURE_GEN = 0x00040000;
  DisplayListEncoder &setgeometrymode(uint32_t bits) {
    return family == 4 ? geometrymode(0, bits) : op(0xB7, 0, bits);
  }
  DisplayListEncoder &cleargeometrymode(uint32_t bits) {
    return family == 4 ? geometrymode(bits, 0) : op(0xB6, 0, bits);
  }
  // The later layout's culling bits.
  static constexpr uint32_t G_CULL_FRONT_LATER = 0x00000200;
  static constexpr uint32_t G_CULL_BACK_LATER = 0x00000400;
  // G_GEOMETRYMODE 0xD9: clears the bits of clear, then sets those of set.
  DisplayListEncoder &geometrymode(uint32_t clear, uint32_t set) {
    return op(0xD9, ~clear & 0xFFFFFF, set);
  }

  // Other-mode fields: shift and length of the field, its bits in place.
  // Families 4, 7 and 8 give 32 - shift - length and length - 1 instead.
  DisplayListEncoder &setothermode_l(uint8_t shift, uint8_t length, uint32_t bits) {
    if (LaterGeometry()) return op(0xE2, LaterShiftLength(shift, length), bits);
    return op(0xB9, uint32_t{shift} << 8 | length, bits);
  }
  DisplayListEncoder &setothermode_h(uint8_t shift, uint8_t length, uint32_t bits) {
    if (LaterGeometry()) return op(0xE3, LaterShiftLength(shift, length), bits);
    return op(0xBA, uint32_t{shift} << 8 | length, bits);
  }
  static uint32_t LaterShiftLength(uint8_t shift, uint8_t length) {
    return ((32u - shift - length) & 0xFF) << 8 | ((length - 1u) & 0xFF);
  }
  static constexpr uint32_t G_CYC_1CYCLE = 0 << 20;
  static constexpr uint32_t G_CYC_2CYCLE = 1 << 20;
  static constexpr uint32_t G_CYC_COPY = 2 << 20;
  static constexpr uint32_t G_CYC_FILL = 3 << 20;
  DisplayListEncoder &setcycletype(uint32_t cycle) { return setothermode_h(20, 2, cycle); }
  // Render mode and blender (OtherModeL bits 3 to 31).
  DisplayListEncoder &setrendermode(uint32_t bits) { return setothermode_l(3, 29, bits); }
  // G_RDPSETOTHERMODE: both words at once.
  DisplayListEncoder &rdpsetothermode(uint32_t modeH, uint32_t modeL) {
    return op(0xEF, modeH, modeL);
  }

  // Combiner selectors by their console numbers.
  static constexpr uint8_t G_CCMUX_COMBINED = 0, G_CCMUX_TEXEL0 = 1, G_CCMUX_TEXEL1 = 2,
                           G_CCMUX_PRIMITIVE = 3, G_CCMUX_SHADE = 4, G_CCMUX_ENVIRONMENT = 5,
                           G_CCMUX_1 = 6, G_CCMUX_0 = 31;
  static constexpr uint8_t G_ACMUX_COMBINED = 0, G_ACMUX_TEXEL0 = 1, G_ACMUX_TEXEL1 = 2,
                           G_ACMUX_PRIMITIVE = 3, G_ACMUX_SHADE = 4, G_ACMUX_ENVIRONMENT = 5,
                           G_ACMUX_1 = 6, G_ACMUX_0 = 7;
  // (a - b) * c + d for colour and alpha of both cycles, in the console
  // macro's order.
  DisplayListEncoder &setcombine(uint8_t a0, uint8_t b0, uint8_t c0, uint8_t d0, uint8_t Aa0,
                                 uint8_t Ab0, uint8_t Ac0, uint8_t Ad0, uint8_t a1, uint8_t b1,
                                 uint8_t c1, uint8_t d1, uint8_t Aa1, uint8_t Ab1, uint8_t Ac1,
                                 uint8_t Ad1) {
    const uint32_t w0 = (a0 & 0xFu) << 20 | (c0 & 0x1Fu) << 15 | (Aa0 & 7u) << 12 |
                        (Ac0 & 7u) << 9 | (a1 & 0xFu) << 5 | (c1 & 0x1Fu);
    const uint32_t w1 = (b0 & 0xFu) << 28 | (b1 & 0xFu) << 24 | (Aa1 & 7u) << 21 |
                        (Ac1 & 7u) << 18 | (d0 & 7u) << 15 | (Ab0 & 7u) << 12 | (Ad0 & 7u) << 9 |
                        (d1 & 7u) << 6 | (Ab1 & 7u) << 3 | (Ad1 & 7u);
    return op(0xFC, w0, w1);
  }
  // The same equation in both cycles.
  DisplayListEncoder &setcombine1(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t Aa,
                                  uint8_t Ab, uint8_t Ac, uint8_t Ad) {
    return setcombine(a, b, c, d, Aa, Ab, Ac, Ad, a, b, c, d, Aa, Ab, Ac, Ad);
  }

  // Rasteriser colours. The fill colour is the raw word (two RGBA 5551
  // pixels in 16-bit images).
  DisplayListEncoder &setfillcolor(uint32_t color) { return op(0xF7, 0, color); }
  DisplayListEncoder &setprimcolor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t minLevel = 0,
                                   uint8_t lodFraction = 0) {
    return op(0xFA, uint32_t{minLevel} << 8 | lodFraction, Rgba(r, g, b, a));
  }
  DisplayListEncoder &setenvcolor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return op(0xFB, 0, Rgba(r, g, b, a));
  }
  DisplayListEncoder &setblendcolor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return op(0xF9, 0, Rgba(r, g, b, a));
  }
  DisplayListEncoder &setfogcolor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return op(0xF8, 0, Rgba(r, g, b, a));
  }
  static constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t{r} << 24 | uint32_t{g} << 16 | uint32_t{b} << 8 | a;
  }
  // One RGBA 5551 pixel, repeated in both halves as games fill 16-bit images.
  static constexpr uint32_t FillColor16(uint8_t r5, uint8_t g5, uint8_t b5, uint8_t a1) {
    const uint32_t pixel = (r5 & 31u) << 11 | (g5 & 31u) << 6 | (b5 & 31u) << 1 | (a1 & 1u);
    return pixel << 16 | pixel;
  }
  DisplayListEncoder &setprimdepth(uint16_t depth, uint16_t delta = 0) {
    return op(0xEE, 0, uint32_t{depth} << 16 | delta);
  }

  // Rectangles, corners in 10.2 fixed point (pixels times four).
  DisplayListEncoder &fillrect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    return op(0xF6, (lrx & 0xFFF) << 12 | (lry & 0xFFF), (ulx & 0xFFF) << 12 | (uly & 0xFFF));
  }
  // s, t in 10.5 and the steps dsdx, dtdy in 5.10, carried by the two
  // half-word commands after G_TEXRECT.
  DisplayListEncoder &texrect(uint8_t tile, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                              int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
    return TextureRectangle(0xE4, tile, ulx, uly, lrx, lry, s, t, dsdx, dtdy);
  }
  // G_TEXRECTFLIP: the same words; s steps down the rows, t across.
  DisplayListEncoder &texrectflip(uint8_t tile, uint32_t ulx, uint32_t uly, uint32_t lrx,
                                  uint32_t lry, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
    return TextureRectangle(0xE5, tile, ulx, uly, lrx, lry, s, t, dsdx, dtdy);
  }
  DisplayListEncoder &TextureRectangle(uint8_t opcode, uint8_t tile, uint32_t ulx, uint32_t uly,
                                       uint32_t lrx, uint32_t lry, int16_t s, int16_t t,
                                       int16_t dsdx, int16_t dtdy) {
    op(opcode, (lrx & 0xFFF) << 12 | (lry & 0xFFF),
       (tile & 7u) << 24 | (ulx & 0xFFF) << 12 | (uly & 0xFFF));
    op(LaterGeometry() ? 0xE1 : 0xB3, 0, Halves(s, t));               // G_RDPHALF_1 / G_RDPHALF_2
    return op(LaterGeometry() ? 0xF1 : 0xB2, 0, Halves(dsdx, dtdy));  // G_RDPHALF_2 / _CONT
  }
  static uint32_t Halves(int16_t high, int16_t low) {
    return uint32_t{static_cast<uint16_t>(high)} << 16 | static_cast<uint16_t>(low);
  }

  // Rasteriser commands, the same in every family.
  DisplayListEncoder &settimg(uint8_t format, uint8_t size, uint32_t width, uint32_t address) {
    return op(0xFD, uint32_t{format} << 21 | uint32_t{size} << 19 | ((width - 1) & 0xFFF), address);
  }
  // Corners in 10.2; mode 0 draws every line.
  DisplayListEncoder &setscissor(uint8_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx,
                                 uint32_t lry) {
    return op(0xED, (ulx & 0xFFF) << 12 | (uly & 0xFFF),
              (mode & 3u) << 24 | (lrx & 0xFFF) << 12 | (lry & 0xFFF));
  }
  DisplayListEncoder &setzimg(uint32_t address) { return op(0xFE, 0, address); }
  DisplayListEncoder &setcimg(uint8_t format, uint8_t size, uint32_t width, uint32_t address) {
    return op(0xFF, uint32_t{format} << 21 | uint32_t{size} << 19 | ((width - 1) & 0xFFF), address);
  }

  // Family 5: the colour table that colour-indexed vertices take their
  // colours from (opcode 0x07 of the F3D layout).
  DisplayListEncoder &vtxcolorbase(uint32_t address) { return op(0x07, 0, address); }

  // Family 6. The matrix and vertex bases that addresses below 0x2000 are
  // taken from; once set, matrix and vertex commands use the explicit forms.
  DisplayListEncoder &offsets(uint32_t matrixBase, uint32_t vertexBase) {
    return op(0xBF, matrixBase, vertexBase);
  }
  // A matrix into slot 0 to 3, before any base is used.
  DisplayListEncoder &mtxslot(uint8_t slot, uint32_t address) {
    return op(0x01, (slot & 3u) << 22, address);
  }
  // The explicit form: slot in bits 16-17, bit 23 multiplies it by slot 0.
  DisplayListEncoder &mtxslotexplicit(uint8_t slot, uint32_t address, bool multiply) {
    return op(0x01, ((slot & 3u) | (multiply ? 0x80u : 0u)) << 16, address);
  }
  // One to 32 ten-byte vertices, placed by the append rules.
  DisplayListEncoder &vtxappend(uint32_t count, uint32_t address) {
    return op(0x04, ((count - 1) & 0x1F) << 19, address);
  }
  // The explicit form: count (0 to 31) vertices into entries first onwards.
  DisplayListEncoder &vtxexplicit(uint32_t first, uint32_t count, uint32_t address) {
    return op(0x04, (count & 0x1F) << 19 | (first & 0x1F) << 9, address);
  }
  // count 16-byte triangle records.
  DisplayListEncoder &trilist(uint32_t count, uint32_t address) {
    return op(0x05, (count & 0xFFF) << 4, address);
  }
  // Runs count commands (a signed byte) stored at the physical address.
  DisplayListEncoder &runinline(uint8_t count, uint32_t address) {
    return op(0x07, uint32_t{count} << 16, address);
  }
  // G_MOVEWORD index 10: the slot vertex loads are transformed by.
  DisplayListEncoder &matrixslot(uint32_t slot) { return moveword(10, 0, slot << 6); }

  // Family 7's own commands. Entries 0 to 127, given doubled.
  DisplayListEncoder &uc7_tri1(uint32_t v0, uint32_t v1, uint32_t v2) {
    return op(0x05, Doubled(v0, v1, v2), 0);
  }
  DisplayListEncoder &uc7_tri2(uint32_t v00, uint32_t v01, uint32_t v02, uint32_t v10, uint32_t v11,
                               uint32_t v12) {
    return op(0x06, Doubled(v00, v01, v02), Doubled(v10, v11, v12));
  }
  DisplayListEncoder &uc7_quad(uint32_t v00, uint32_t v01, uint32_t v02, uint32_t v10, uint32_t v11,
                               uint32_t v12) {
    return op(0x07, Doubled(v00, v01, v02), Doubled(v10, v11, v12));
  }
  // Four triangles of entries 0 to 31, each {a, b, c}, at opcodes 0x10-0x1F:
  // the fourth triangle's first index fills the opcode's low four bits.
  DisplayListEncoder &uc7_tri4(const uint8_t (&t)[4][3]) {
    const auto i = [&t](int k, int n) { return t[k][n] & 31u; };
    const uint32_t w1 = i(0, 0) << 10 | i(0, 1) << 5 | i(0, 2) | i(1, 0) << 25 | i(1, 1) << 20 |
                        i(1, 2) << 15 | (i(3, 2) & 3) << 30;
    const uint32_t w0 = 0x10000000u | i(3, 0) << 23 | i(3, 1) << 18 | (i(3, 2) >> 2) << 15 |
                        i(2, 0) << 10 | i(2, 1) << 5 | i(2, 2);
    return raw(w0, w1);
  }
  // UC7_SETGEOMETRYMODE: the clear bits are removed, then the set bits added.
  static constexpr uint32_t UC7_CULL_FRONT = 0x00000200;
  static constexpr uint32_t UC7_CULL_BACK = 0x00000400;
  static constexpr uint32_t UC7_SHADING_FLAT = 0x00080000;
  DisplayListEncoder &uc7_setgeometrymode(uint32_t clear, uint32_t set) {
    return op(0xD9, ~clear & 0xFFFFFF, set);
  }
  // UC7_MOVEMEM index 14: the normal array texture generation reads.
  DisplayListEncoder &uc7_normals(uint32_t address) { return op(0xDC, 14, address); }

  // The later layout's own commands, families 4 and 8.
  // G_MW_SEGMENT: segment n's base.
  DisplayListEncoder &segment(uint32_t n, uint32_t base) { return moveword(6, n * 4, base); }
  // G_BG_1CYC, G_BG_COPY: the background record at address.
  DisplayListEncoder &bg_1cyc(uint32_t address) { return op(0x09, 0, address); }
  DisplayListEncoder &bg_copy(uint32_t address) { return op(0x0A, 0, address); }
  // The object matrix: the full 24-byte record and the 8-byte one, at a
  // KSEG0 address.
  DisplayListEncoder &obj_matrix(uint32_t address) { return raw(0xDC170000, address); }
  DisplayListEncoder &obj_submatrix(uint32_t address) { return raw(0xDC070002, address); }
  // G_OBJ_LOADTXTR of a palette record (first word 0x30), through G_TRI1.
  DisplayListEncoder &obj_loadtxtr(uint32_t address) { return op(0x05, 0, address); }
  // The bare G_MTX word: a block of YUV texels into the colour image.
  DisplayListEncoder &yuvblock() { return raw(0xDA000000, 0); }

  bool LaterLayout() const { return family == 4 || family == 7; }
  bool DoubledIndices() const { return family == 4 || family == 8; }
  // Families whose matrix, vertex, memory and word commands use the later layout.
  bool LaterGeometry() const { return family == 4 || family == 7 || family == 8; }
  uint8_t DlOpcode() const { return LaterLayout() ? 0xDE : 0x06; }
  uint8_t EnddlOpcode() const { return LaterLayout() ? 0xDF : 0xB8; }
};

}  // namespace kova::scene
