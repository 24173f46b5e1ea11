// Family 4: doubled-index triangles and the object palette, the and-then-or
// geometry mode with its depth clear, shift-and-length other modes, word and
// memory indices, the object matrix and the YUV block.
#include "geometry/family4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_gl_fixture.h"
#include "handler_support.h"
#include "pixel/batch.h"
#include "texture/texels.h"

namespace kova::test {
namespace {

constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kRecordAt = 0x2000;
constexpr uint32_t kDataAt = 0x3000;

using FamilyFour = EngineGlTest;

TEST_F(FamilyFour, TrianglesHalveTheirIndexBytesAndQuadIsTriangleTwo) {
  struct Case {
    uint32_t w0, w1;
    std::vector<int32_t> indices;
  };
  const Case cases[] = {
      {0x05020406, 0, {1, 2, 3}},
      {0x05FFFEFD, 0, {127, 127, 126}},  // odd bytes: the low bit is dropped
      {0x06000204, 0x0006080A, {0, 1, 2, 3, 4, 5}},
      {0x07000204, 0x0006080A, {0, 1, 2, 3, 4, 5}},  // G_QUAD decodes as G_TRI2
      {0x07FE0204, 0xFF060800, {127, 1, 2, 3, 4, 0}},
  };
  for (const Case &c : cases) {
    rs.batch.count = 0;
    ExecuteRow(4, c.w0, c.w1);
    EXPECT_EQ(Queued(), c.indices) << std::hex << c.w0 << " " << c.w1;
  }
}

// An object record: mark, palette address, count less one, first entry
// counted from 256.
void WritePaletteRecord(Memory &rdram, uint32_t count, uint32_t first) {
  PokeWord(rdram, kRecordAt, 0x30);
  PokeWord(rdram, kRecordAt + 4, kDataAt);
  PokeWord(rdram, kRecordAt + 8, count);
  PokeWord(rdram, kRecordAt + 12, first);
}

TEST_F(FamilyFour, TriangleOneNamingAPaletteRecordLoadsThePaletteInstead) {
  WritePaletteRecord(host.rdram, 3, 256);
  const uint16_t entries[] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
  for (uint32_t i = 0; i < 5; ++i) PokeHalf(host.rdram, kDataAt + 2 * i, entries[i]);
  std::fill(std::begin(rs.textures.Tlut.slots), std::end(rs.textures.Tlut.slots), 0xABCD);

  rs.batch.count = 0;
  ExecuteRow(4, 0x05020406, kRecordAt);
  EXPECT_EQ(rs.batch.count, 0);
  // Slot i holds entry i ^ 1, as after G_LOADTLUT.
  const PaletteStore &tlut = rs.textures.Tlut;
  EXPECT_EQ(std::vector<uint16_t>(tlut.slots, tlut.slots + 5),
            (std::vector<uint16_t>{0x2222, 0x1111, 0x4444, 0x3333, 0xABCD}));
  EXPECT_EQ(tlut.PaletteCrc, ~tlut.PaletteCrcComplement);
  EXPECT_EQ(tlut.PaletteRgbaTable[0], texture::Rgba5551(0x2222));

  // Any other first word is a triangle.
  PokeWord(host.rdram, kRecordAt, 0x31);
  ExecuteRow(4, 0x05020406, kRecordAt);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(FamilyFour, PaletteRecordsNeverLoadPastThePalette) {
  struct Case {
    uint32_t count, first;
    int loaded;
  };
  const Case cases[] = {
      {3, 256, 4},          {255, 256, 256},
      {9, 300, 10},         {100, 250, 101},  // first below 256: the count still fits
      {0xFFFF, 0, 256},      // 256 - (0 - 256) = 512 entries: bounded by the palette
      {0, 600, 0},           // 256 - 344 is negative: nothing
      {0xFFFFF, 256, 0},     // (count + 1) & 0xFFFFF = 0
      {0xFFFFFFFF, 256, 0},  // the sum wraps to 0 as well
  };
  for (uint32_t i = 0; i < 600; ++i) PokeHalf(host.rdram, kDataAt + 2 * i, 0x100 + i);
  for (const Case &c : cases) {
    std::fill(std::begin(rs.textures.Tlut.slots), std::end(rs.textures.Tlut.slots), 0xDEAD);
    WritePaletteRecord(host.rdram, c.count, c.first);
    ExecuteRow(4, 0x05000000, kRecordAt);
    const auto loaded =
        std::count_if(std::begin(rs.textures.Tlut.slots), std::end(rs.textures.Tlut.slots),
                      [](uint16_t slot) { return slot != 0xDEAD; });
    EXPECT_EQ(loaded, c.loaded) << c.count << " from " << c.first;
  }
}

TEST_F(FamilyFour, GeometryModeKeepsTheBitsW0NamesThenSetsW1AndCullsFromBits9And10) {
  struct Case {
    uint32_t old, keep, set, mode;
    GLenum face;  // 0: no culling
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0, 0x400, 0x400, GL_BACK},
      {0x00220205, 0xFFFFFF, 0, 0x00220205, GL_FRONT},
      {0x00000600, 0xFFFFFF, 0, 0x600, GL_FRONT_AND_BACK},
      {0x00003000, 0xFFFFFF, 0, 0x3000, 0},       // the earlier layout's culling bits mean nothing
      {0x01000400, 0xFFFFFF, 0, 0x400, GL_BACK},  // w0 keeps only the low 24 bits
      {0x00000400, 0xFFFBFF, 0x20000, 0x20000, 0},
  };
  for (const Case &c : cases) {
    rs.vertices.GeometryMode = c.old;
    backend::SetCapability(kCapFog, true);
    ExecuteRow(4, 0xD9000000 | c.keep, c.set);
    pixel::ApplyPassState();  // as the pass drawn next does
    EXPECT_EQ(rs.vertices.GeometryMode, c.mode) << std::hex << c.old;
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.face != 0) << std::hex << c.old;
    if (c.face != 0) {
      GLint face = 0;
      glGetIntegerv(GL_CULL_FACE_MODE, &face);
      EXPECT_EQ(static_cast<GLenum>(face), c.face) << std::hex << c.old;
    }
    EXPECT_FALSE(glIsEnabled(GL_FOG));
  }
}

TEST_F(FamilyFour, DepthClearRunsOnceForTheOneCartridgeUntilBit16ArmsItAgain) {
  struct Step {
    uint32_t cartridge, keep, set;
    bool cleared;
    uint32_t counter;
  };
  const Step steps[] = {
      {1, 0, 0x400, true, 1},         {1, 0, 0x400, false, 2},  // once only
      {1, 0, 0x10400, false, 0},       // bit 16 resets the counter; the new mode holds it
      {1, 0xFEFFFF, 0x400, false, 0},  // the old mode held it
      {1, 0, 0x400, true, 1},          // armed again
      {1, 0, 0x600, false, 1},         // both faces culled: not back faces alone
      {0, 0, 0x10000, false, 0},       // another cartridge: reset, never cleared
      {0, 0, 0x400, false, 0},
  };
  rs.vertices.GeometryMode = 0;
  for (const Step &s : steps) {
    rs.settings.CartridgeSwitch = s.cartridge;
    rs.framebuffer.DepthClearPending = 1;  // cleared only by a depth clear
    ExecuteRow(4, 0xD9000000 | s.keep, s.set);
    EXPECT_EQ(rs.framebuffer.DepthClearPending == 0, s.cleared) << std::hex << s.set;
    EXPECT_EQ(rs.vertices.DepthClearCounter, s.counter) << std::hex << s.set;
  }
}

TEST_F(FamilyFour, OtherModeShiftIsThirtyOneLessBothBytes) {
  struct Case {
    uint32_t opcode, high, low, w1, before, after;
    uint8_t cycle;
  };
  const Case cases[] = {
      {0xE3, 9, 1, 0x00300000, 0, 0, 0},                     // shift 21: no field
      {0xE3, 10, 1, 0x00200000, 0, 0x00200000, 2},           // shift 20: cycle type
      {0xE3, 18, 1, 0xFFFFFFFF, 0, 0x3000, 0},               // shift 12
      {0xE3, 255, 255, 0xFFFFFFFF, 0x5, 0x5, 0},             // negative shift
      {0xE2, 15, 0, 0x12345678, 0x0000ABCD, 0x1234ABCD, 0},  // shift 16: the blender word
      {0xE2, 0, 28, 0x12345670, 0x7, 0x12345677, 0},         // shift 3: bits 0-2 kept
      {0xE2, 30, 1, 0xFFFFFFFF, 0, 0x3, 0},                  // shift 0
      {0xE2, 29, 0, 0xFFFFFFFF, 0, 0x4, 0},                  // shift 2
      {0xE2, 14, 0, 0xFFFFFFFF, 0x30, 0x30, 0},              // shift 17: no field
  };
  for (const Case &c : cases) {
    uint32_t &word = c.opcode == 0xE3 ? rs.rdp.OtherModeH : rs.rdp.OtherModeL;
    rs.rdp.OtherModeH = rs.rdp.OtherModeL = 0;
    rs.rdp.CycleType = 0;
    word = c.before;
    rs.blender.BlendSrc = GL_ONE;
    ExecuteRow(4, c.opcode << 24 | c.high << 8 | c.low, c.w1);
    EXPECT_EQ(word, c.after) << std::hex << c.opcode << " " << c.high << " " << c.low;
    EXPECT_EQ(rs.rdp.CycleType, c.cycle) << c.high;
    EXPECT_EQ(rs.blender.BlendSrc, static_cast<GLenum>(GL_ONE));
    if (c.opcode == 0xE2) {
      // The depth state follows the low word whatever the shift.
      EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), (rs.rdp.OtherModeL & 0x30) != 0) << c.high;
    }
  }
}

TEST_F(FamilyFour, SegmentWordTakesAByteOffsetIntoTheTableAndMasksTo24Bits) {
  struct Case {
    int family;
    uint32_t opcode, offset;
    int segment;  // -1: none changes
  };
  const Case cases[] = {
      {4, 0xDB, 0x18, 6},  {4, 0xDB, 0x1A, 6},    {4, 0xDB, 0x3C, 15}, {4, 0xDB, 0x3F, 15},
      {4, 0xDB, 0x40, -1}, {8, 0xDB, 0x18, 6},    {8, 0xBC, 0x08, 2},  {8, 0xDB, 0x44, -1},
      {8, 0xBC, 0x44, -1}, {8, 0xDB, 0xFFFF, -1},
  };
  for (const Case &c : cases) {
    std::fill(std::begin(rs.engine.SegmentTable), std::end(rs.engine.SegmentTable), 0);
    ExecuteRow(c.family, c.opcode << 24 | 6 << 16 | c.offset, 0xAB123456);
    for (int n = 0; n < 16; ++n) {
      EXPECT_EQ(rs.engine.SegmentTable[n], n == c.segment ? 0x123456u : 0u)
          << "family " << c.family << " offset " << std::hex << c.offset << " segment " << n;
    }
  }
}

TEST_F(FamilyFour, ModifyVertexDoublesTextureCoordinatesOnlyInFamilyFour) {
  struct Case {
    int family;
    uint32_t opcode;
    float s, t;
  };
  const Case cases[] = {{4, 0x02, 6, -10}, {4, 0xB2, 6, -10}, {8, 0x02, 3, -5}};
  for (const Case &c : cases) {
    rs.vertices.VertexBuffer[7] = {};
    ExecuteRow(c.family, c.opcode << 24 | 0x14 << 16 | 7 * 2, 0x0003FFFB);  // halves 3 and -5
    EXPECT_EQ(rs.vertices.VertexBuffer[7].s, c.s) << c.family << " " << c.opcode;
    EXPECT_EQ(rs.vertices.VertexBuffer[7].t, c.t) << c.family << " " << c.opcode;
  }
}

TEST_F(FamilyFour, ObjectMatrixLoadsOnlyForTheirExactWords) {
  // Full record: A = 1.5, B = -2, C = 0, D = 1, x = -20 / 4, y = 100 / 4,
  // scales 1.0 and 0.5.
  const uint32_t full[4] = {0x00018000, 0xFFFE0000, 0, 0x00010000};
  for (uint32_t i = 0; i < 4; ++i) PokeWord(host.rdram, kRecordAt + 4 * i, full[i]);
  const uint16_t fullTail[4] = {0xFFEC, 100, 0x400, 0x200};
  for (uint32_t i = 0; i < 4; ++i) PokeHalf(host.rdram, kRecordAt + 16 + 2 * i, fullTail[i]);
  // Short record: x = 32 / 4, y = 17 / 4 (rounded down), scale 2.0 twice.
  const uint16_t brief[4] = {32, 17, 0x800, 0x800};
  for (uint32_t i = 0; i < 4; ++i) PokeHalf(host.rdram, kDataAt + 2 * i, brief[i]);

  struct Case {
    uint32_t w0, w1;
    float x, y;
  };
  const Case cases[] = {
      {0xDC070002, 0x80000000 | kDataAt, 8, 4},
      {0xDC070002, kDataAt, -1, -1},                 // not a KSEG0 address
      {0xDC070102, 0x80000000 | kDataAt, -1, -1},    // index 2, but not the exact word
      {0xDC170000, 0x80000000 | kRecordAt, -1, -1},  // the cartridge is set to family 4
  };
  for (const Case &c : cases) {
    rs.matrices.ObjectPosition = {-1, -1};
    List(4, kListAt).raw(c.w0, c.w1).enddl();
    RunList(4, kListAt);
    EXPECT_EQ(rs.matrices.ObjectPosition.x, c.x) << std::hex << c.w0;
    EXPECT_EQ(rs.matrices.ObjectPosition.y, c.y) << std::hex << c.w0;
  }

  // The full record as family 2's object command reads it.
  Execute(geometry::LoadObjectMatrix, 0x05170000, kRecordAt);
  EXPECT_EQ(rs.matrices.ObjectPosition.x, -5);
  EXPECT_EQ(rs.matrices.ObjectPosition.y, 25);
}

// The YUV block reads 16 rows from the texture image at kDataAt and writes
// 16 x 16 pixels into the colour image.
class YuvBlock : public FamilyFour {
 protected:
  void Select(uint32_t sourceWidth, uint32_t image, uint16_t imageWidth, float x, float y) {
    rs.rdp.textureImage.address = kDataAt;
    rs.rdp.textureImage.width = sourceWidth;
    rs.framebuffer.colorImage.address = image;
    rs.framebuffer.colorImage.width = imageWidth;
    rs.matrices.ObjectPosition = {x, y};
  }
  // Every word of the 16 source rows.
  void FillSource(uint32_t sourceWidth, uint8_t u, uint8_t y0, uint8_t v, uint8_t y1) {
    for (uint32_t r = 0; r < 16; ++r) {
      for (uint32_t k = 0; k < 8; ++k) {
        PokeBytes(host.rdram, kDataAt + r * 2 * sourceWidth + 4 * k, {u, y0, v, y1});
      }
    }
  }
  void Run() { ExecuteRow(4, 0xDA000000, 0); }
};

TEST_F(YuvBlock, ConvertsEachLuminanceWithItsWordsChroma) {
  constexpr uint16_t kWhite = 31 << 11 | 31 << 6 | 31 << 1 | 1;  // 31.875 truncated
  struct Case {
    uint8_t u, y0, v, y1;
    uint16_t first, second;  // Y0's pixel, then Y1's
  };
  const Case cases[] = {
      {128, 255, 128, 255, kWhite, kWhite},
      {128, 255, 255, 255, 31 << 11 | 20 << 6 | 31 << 1 | 1, 31 << 11 | 20 << 6 | 31 << 1 | 1},
      {128, 0, 128, 255, 1, kWhite},
      {0, 0, 0, 0, 16 << 6 | 1, 16 << 6 | 1},  // red and blue below 0 limited
  };
  for (const Case &c : cases) {
    Select(16, 0x100000, 40, 0, 0);
    FillSource(16, c.u, c.y0, c.v, c.y1);
    Run();
    EXPECT_EQ(PeekHalf(host.rdram, 0x100000), c.first) << int{c.u} << " " << int{c.y0};
    EXPECT_EQ(PeekHalf(host.rdram, 0x100002), c.second) << int{c.u} << " " << int{c.y1};
  }
}

TEST_F(YuvBlock, RowsComeTwiceTheTextureWidthApartAndLandAtTheObjectPosition) {
  constexpr uint32_t kSourceWidth = 24;  // rows 48 bytes apart, 32 of them read
  constexpr uint32_t kImage = 0x100000;
  constexpr uint32_t kImageWidth = 40;
  for (uint32_t i = 0; i < 40 * 20; ++i) PokeHalf(host.rdram, kImage + 2 * i, 0xDEAD);
  for (uint32_t r = 0; r < 16; ++r) {
    const auto y = static_cast<uint8_t>(r * 16);  // grey 2r
    for (uint32_t k = 0; k < 12; ++k) {
      PokeBytes(host.rdram, kDataAt + r * 2 * kSourceWidth + 4 * k, {128, y, 128, y});
    }
  }
  Select(kSourceWidth, kImage, kImageWidth, 3.9f, 2.2f);  // truncated to (3, 2)
  Run();
  for (uint32_t row = 0; row < 20; ++row) {
    for (uint32_t column = 0; column < kImageWidth; ++column) {
      const bool inside = row >= 2 && row < 18 && column >= 3 && column < 19;
      const uint32_t grey = 2 * (row - 2);
      const uint16_t expected =
          inside ? static_cast<uint16_t>(grey << 11 | grey << 6 | grey << 1 | 1) : 0xDEAD;
      EXPECT_EQ(PeekHalf(host.rdram, kImage + 2 * (row * kImageWidth + column)), expected)
          << "row " << row << " column " << column;
    }
  }
}

TEST_F(YuvBlock, PixelsOutsideRdramAreSkipped) {
  struct Case {
    uint32_t image;
    uint16_t width;
    float x, y;
    long written;
  };
  const Case cases[] = {
      {0x7FFFF8, 320, 0, 0, 4},     // four pixels of the first row fit
      {0x000010, 16, -16, 0, 248},  // half the first row lies before RDRAM
      {0x000000, 320, 0, -20, 0},   // every row lies before RDRAM
      {0x7FFFFE, 4095, 8191, 8191, 0},
  };
  for (const Case &c : cases) {
    std::fill(host.rdram.begin(), host.rdram.end(), uint8_t{0});
    FillSource(16, 128, 255, 128, 255);  // white pixels, 0xFFFF
    Select(16, c.image, c.width, c.x, c.y);
    Run();
    long white = 0;
    for (uint32_t a = 0; a < host.rdram.size(); a += 2) white += PeekHalf(host.rdram, a) == 0xFFFF;
    EXPECT_EQ(white, c.written) << std::hex << c.image;
  }
}

}  // namespace
}  // namespace kova::test
