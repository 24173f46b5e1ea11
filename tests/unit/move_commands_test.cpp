// G_MOVEMEM and G_MOVEWORD: viewport, lights, look-at records, light counts,
// light colours, segments and the perspective factor, per family.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "geometry/light_trace.h"
#include "geometry/vertex.h"
#include "geometry_data.h"
#include "screen/screen_geometry.h"

namespace kova::test {
namespace {

constexpr uint32_t kListAt = 0x1000;
// Used as a command address, this has a top byte of 0 and so names segment 0, just as 0x03000020
// further down names segment 3.
constexpr uint32_t kDataAt = 0x40000;

using MoveCommands = EngineTest;

// Calls one handler directly, without a display list or a task, so whatever state a test set
// beforehand is still there when the handler runs. The top byte of w0 picks the handler.
void Execute(int family, uint32_t w0, uint32_t w1) {
  rs.engine.w0 = w0;
  rs.engine.w1 = w1;
  dlist::FamilyTableFor(family)->handlers[w0 >> 24]();
}

TEST_F(MoveCommands, ViewportIsEightQuarterPixelValues) {
  // Four scale values come first, then four translate values, all signed. Each is divided by 4:
  // 640 gives 160, -480 gives -120, 511 gives 127.75 and the last 2 gives 0.5.
  const int16_t raw[8] = {640, -480, 511, 0, 640, 480, 511, 2};
  for (uint32_t i = 0; i < 8; ++i)
    PokeHalf(host.rdram, kDataAt + 2 * i, static_cast<uint16_t>(raw[i]));
  for (int family : {0, 4, 7}) {
    // Cleared for each family, so that the previous family's viewport cannot pass for this one's.
    rs.screen.Viewport = {};
    List(family, kListAt).viewport(kDataAt).enddl();
    RunList(family, kListAt);
    const ViewportRecord &v = rs.screen.Viewport;
    EXPECT_EQ(v.scale[0], 160.0f) << "family " << family;
    EXPECT_EQ(v.scale[1], -120.0f);
    EXPECT_EQ(v.scale[2], 127.75f);
    EXPECT_EQ(v.translate[0], 160.0f);
    EXPECT_EQ(v.translate[3], 0.5f);
  }
}

TEST_F(MoveCommands, LightRecordsLandInTheirSlots) {
  // Colour bytes are divided by 255, so 51 gives 0.2, and direction bytes by 127, so -127 gives
  // -1. The third group ends up in the light's copy colour.
  PokeLight(host.rdram, kDataAt, {255, 51, 0}, {127, -127, 0}, {0, 0, 255});
  struct Case {
    int family;
    // In the 0x03 words the slot is the byte from bit 16, less 0x86, halved: 0x94 gives 7. The odd
    // 0x87 and 0x96, which would be slot 8, load nothing. In the 0xDC words of families 2, 4 and 8
    // the byte from bit 8 times 8 is the offset: 0x36 gives 432.
    uint32_t w0;
    int slot;  // -1: no slot loaded
  };
  const Case cases[] = {
      {0, 0x03860010, 0},  {0, 0x03940010, 7}, {0, 0x03870010, -1},
      {0, 0x03960010, -1}, {5, 0x03880010, 1}, {6, 0x03880010, 1},
      {2, 0x03920010, 6},  {4, 0xDC00060A, 0},  // offset 48
      {4, 0xDC00090A, 1},                       // offset 72
      {8, 0xDC00360A, 16},                      // offset 432 = 48 + 16 x 24
      {4, 0xDC00390A, -1},                      // offset 456: slot 17 is beyond the loaded range
      {4, 0xDC00050A, -1},                      // offset 40: look-at data
      {2, 0xDC00060A, 0},  {7, 0xDC000C0A, 0},  // family 7: offset in w0 bits 6 to 15
      {7, 0xDC006C0A, 16},                      // 432
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " w0 " << std::hex << c.w0);
    for (Light &l : rs.vertices.LightTable) l = {};
    rs.vertices.LightsDirty = 0;
    Execute(c.family, c.w0, kDataAt);
    for (int slot = 0; slot < 18; ++slot) {
      const Light &l = rs.vertices.LightTable[slot];
      // The other entries must keep their zeros, which catches a record written to the wrong slot.
      // For a row with slot -1 that goes for all 18.
      if (slot != c.slot) {
        EXPECT_EQ(l.color[0], 0.0f);
        continue;
      }
      EXPECT_EQ(l.color[0], 1.0f);
      EXPECT_EQ(l.color[1], 0.2f);
      EXPECT_EQ(l.copy[2], 1.0f);
      EXPECT_EQ(l.direction[0], 1.0f);
      EXPECT_EQ(l.direction[1], -1.0f);
      EXPECT_EQ(l.direction[3], 1.0f);
      // Family 7 stores its record's fourth colour byte and leaves the
      // directions alone.
      EXPECT_EQ(l.color[3], c.family == 7 ? 0.0f : 1.0f);
      EXPECT_EQ(rs.vertices.LightsDirty, c.family == 7 ? 0u : 1u);
    }
  }
}

TEST_F(MoveCommands, WideLightDirectionsOnlyForTheirMicrocodeAndMark) {
  PokeLight(host.rdram, kDataAt, {255, 255, 255}, {0, 0, 0});
  PokeBytes(host.rdram, kDataAt + 3, {8});
  PokeBytes(host.rdram, kDataAt + 7, {0xFF});
  // The wide form reads signed 16-bit values and divides by 32767, which gives 1 and -1. Read as
  // single bytes, the same 0x7FFF is 0x7F and 0xFF, which gives 127/127 and -1/127.
  PokeHalf(host.rdram, kDataAt + 8, 32767);
  PokeHalf(host.rdram, kDataAt + 10, static_cast<uint16_t>(-32767));
  PokeHalf(host.rdram, kDataAt + 12, 0);
  struct Case {
    int family;
    uint32_t w0;
    uint32_t checksum;
    float x;  // direction x
  };
  const Case cases[] = {
      {4, 0xDC00060A, 0xDAA0DF73, 1.0f},
      {8, 0xDC00060A, 0xDAA0DF73, 1.0f},
      {2, 0x03860010, 0xDAA0DF73, 1.0f},
      {4, 0xDC00060A, 0x12345678, 127 / 127.0f},  // byte 8 = 0x7F read as a byte
      {0, 0x03860010, 0xDAA0DF73, 127 / 127.0f},
  };
  for (const Case &c : cases) {
    rs.settings.MicrocodeChecksum = c.checksum;
    Execute(c.family, c.w0, kDataAt);
    const Light &l = rs.vertices.LightTable[0];
    EXPECT_EQ(l.direction[0], c.x) << "family " << c.family;
    const bool wide = c.checksum == 0xDAA0DF73 && c.family != 0;
    // x is 1 in both readings, so y is what tells them apart. The wide reading needs both the
    // checksum and a family other than 0.
    EXPECT_EQ(l.direction[1], wide ? -1.0f : -1 / 127.0f) << "family " << c.family;
  }
}

TEST_F(MoveCommands, LookAtDirectionsPerFamily) {
  // 0x80 shows how a family reads the byte: -128 if signed, 128 if unsigned.
  PokeLight(host.rdram, kDataAt, {0, 0, 0}, {static_cast<int8_t>(0x80), 64, 0});
  struct Case {
    int family;
    float x[2];  // bytes 0x80 and 0x40 in slot 16 (X)
    float y[2];  // and in slot 17 (Y)
  };
  // Three readings occur: signed over 128 gives -1 and 0.5, unsigned over 255 gives 128/255 and
  // 64/255, and family 0 keeps the Y bytes undivided as 128 and 64.
  const Case cases[] = {
      {0, {128 / 255.0f, 64 / 255.0f}, {128.0f, 64.0f}},
      {1, {-1.0f, 0.5f}, {128 / 255.0f, 64 / 255.0f}},
      {3, {-1.0f, 0.5f}, {128 / 255.0f, 64 / 255.0f}},
      {5, {-1.0f, 0.5f}, {128 / 255.0f, 64 / 255.0f}},
      {2, {128 / 255.0f, 64 / 255.0f}, {128 / 255.0f, 64 / 255.0f}},
  };
  for (const Case &c : cases) {
    rs.vertices.LightsDirty = 0;
    Execute(c.family, 0x03840010, kDataAt);  // G_MV_LOOKATX
    Execute(c.family, 0x03820010, kDataAt);  // G_MV_LOOKATY
    // Look-at directions share the table with the lights: slot 16 is also the one that a 0xDC
    // light word with offset 432 fills. The X record goes to 16 and Y to 17, although Y has the
    // lower index in its command.
    const Light &x = rs.vertices.LightTable[16];
    const Light &y = rs.vertices.LightTable[17];
    EXPECT_EQ(x.direction[0], c.x[0]) << "family " << c.family;
    EXPECT_EQ(x.direction[1], c.x[1]) << "family " << c.family;
    EXPECT_EQ(y.direction[0], c.y[0]) << "family " << c.family;
    EXPECT_EQ(y.direction[1], c.y[1]) << "family " << c.family;
    EXPECT_EQ(rs.vertices.LightsDirty, 0u);
  }
}

// The trace writes its numbers itself; each must be what printf's "%04.2f"
// writes: ties to even on the exact value, the sign of a negative zero, and
// printf's own text where it is not a plain number.
TEST(LightTrace, NumbersAreWrittenAsPrintfWritesThem) {
  // 0.125, 0.375 and 0.625 are exact in binary and lie halfway between two hundredths, so they
  // round to the even digit: 0.12, 0.38 and 0.62. 0.005 and 1.005 have no exact float, so the
  // value really stored decides their rounding.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.125f,
                               0.375f,
                               0.625f,
                               0.005f,
                               1.005f,
                               2.675f,
                               -0.001f,
                               -0.005f,
                               0.995f,
                               9.995f,
                               99.995f,
                               127.0f,
                               -127.5f,
                               1e10f,
                               1e20f,
                               -3e38f,
                               1e-40f,
                               0.5f / 255.0f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  // An odd k over 8 is an exact tie each time, such as 1/8 = 0.125. k over 255 gives the values
  // that colour bytes turn into.
  for (int k = -300; k <= 300; ++k) {
    values.push_back(static_cast<float>(k) / 255.0f);
    values.push_back(static_cast<float>(k) / 128.0f);
    values.push_back(static_cast<float>(k) / 8.0f);
  }
  // A fixed start value gives the same sequence in each run, so a failure can be repeated. The
  // values lie between -1000 and 1000 in steps of about a thousandth.
  uint32_t bits = 12345;
  for (int k = 0; k < 2000; ++k) {
    bits = bits * 1664525u + 1013904223u;
    values.push_back(static_cast<float>(bits % 2000001) / 1000.0f - 1000.0f);
  }
  for (float value : values) {
    // -3e38 is the longest value: a sign, 39 digits and ".00" make 43 characters, which fit along
    // with the terminator.
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04.2f", static_cast<double>(value));
    char written[64];
    const uint32_t length = geometry::FormatHundredths(written, value);
    // The string is built from the returned length, so the test does not count on a terminator.
    EXPECT_EQ(std::string(written, length), expected) << "value " << value;
  }
}

TEST_F(MoveCommands, FamiliesOneAndThreeTraceLightLoads) {
  PokeLight(host.rdram, kDataAt + 0x20, {255, 0, 0}, {0, 0, 127});
  // 0x03000020 is offset 0x20 in segment 3. With this base it resolves to 0x40020, the address
  // that the trace prints next to the segment and the offset.
  rs.engine.SegmentTable[3] = kDataAt;
  for (int family : {1, 3}) {
    testing::internal::CaptureStdout();
    Execute(family, 0x03880010, 0x03000020);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "MOVEMEM LIGHT 1 addr=$00040020 (seg#3, offset=$20)\n"
              "        rgba=1.00,0.00,0.00,1.00 xyzw=0.00,0.00,1.00,1.00\n")
        << "family " << family;
  }
  // The same load has to stay silent here, so the captured output must be empty.
  for (int family : {0, 2, 5, 6}) {
    testing::internal::CaptureStdout();
    Execute(family, 0x03880010, 0x03000020);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "family " << family;
  }
}

TEST_F(MoveCommands, LightCountWordPerFamily) {
  struct Case {
    int family;
    uint32_t w0;
    uint32_t w1;
    uint32_t count;
    bool marks;
  };
  // Families 0, 1, 2, 3 and 5 take w1 / 32 - 1 on 0xBC: 0x60 is 96 and gives 2, and a set top bit
  // does not count. Families 2, 4 and 8 divide by 24 on 0xDB: 168 gives 7, but 240, which would be
  // 10, gives 0. Families 6 and 7 divide by 48 and drop the remainder: 0xFD is 253 and gives 5.
  const Case cases[] = {
      {0, 0xBC000002, 0x80000040, 1, false},
      {2, 0xBC000002, 0x80000040, 1, false},
      {5, 0xBC000002, 0x80000060, 2, false},
      {1, 0xBC000002, 64, 1, false},
      {3, 0xBC000002, 0xFFFFFF40, 121, false},  // seven bits: 0x7A - 1
      {4, 0xDB020000, 48, 2, true},
      {4, 0xDB020000, 240, 0, true},
      {2, 0xDB020000, 168, 7, true},
      {8, 0xDB020000, 72, 3, false},
      {8, 0xBC020000, 72, 3, false},
      {6, 0xBC000002, 0xFD, 5, false},
      {7, 0xDB020000, 0x3FF, 21, false},
  };
  for (const Case &c : cases) {
    // No row expects 99, so a handler that leaves the count alone is noticed.
    rs.vertices.LightCount = 99;
    rs.vertices.LightsDirty = 0;
    Execute(c.family, c.w0, c.w1);
    EXPECT_EQ(rs.vertices.LightCount, c.count) << "family " << c.family << " w1 " << c.w1;
    EXPECT_EQ(rs.vertices.LightsDirty, c.marks ? 1u : 0u) << "family " << c.family;
  }
  // Checked after the loop, these fields hold what the rows left behind. 21 is the count of the
  // family 7 row, so that row has to stay last.
  EXPECT_EQ(rs.vertices.AmbientLightIndex, 21u);
  EXPECT_EQ(rs.vertices.BillboardFlag, 1);
}

// Which colour of slot `slot` a light-colour word changed.
std::string ChangedColors(uint32_t slot) {
  const Light &l = rs.vertices.LightTable[slot];
  std::string changed;
  // Only the red component is looked at, so a colour word used with this helper needs a non-zero
  // top byte, as 0xFF804000 has.
  if (l.color[0] != 0.0f) changed += "colour";
  if (l.copy[0] != 0.0f) changed += changed.empty() ? "copy" : "+copy";
  return changed.empty() ? "none" : changed;
}

TEST_F(MoveCommands, LightColorWordPerFamily) {
  struct Case {
    int family;
    uint32_t w0;
    uint32_t slot;
    const char *changed;
  };
  // The light number is in bits 13 to 15 of w0: 0x6000 gives 3 and 0xE000 gives 7. In families 0,
  // 1 and 8 bit 0x400 selects the colour, and without it the copy is written. Family 4 writes both
  // when the low three bits are 0, and nothing for 4.
  const Case cases[] = {
      {0, 0xBC00640A, 3, "colour"},  // k = 3, bit 0x400
      {0, 0xBC00600A, 3, "copy"},   {1, 0xBC00E40A, 7, "colour"},      {8, 0xDB0A6400, 3, "colour"},
      {8, 0xBC0A6000, 3, "copy"},   {4, 0xDB0A6000, 3, "colour+copy"},  // w0 & 7 = 0
      {4, 0xDB0A6004, 3, "none"},
  };
  for (const Case &c : cases) {
    for (Light &l : rs.vertices.LightTable) l = {};
    rs.vertices.LightsDirty = 0;
    Execute(c.family, c.w0, 0xFF804000);
    EXPECT_EQ(ChangedColors(c.slot), c.changed) << "family " << c.family << std::hex << " " << c.w0;
    EXPECT_EQ(rs.vertices.LightsDirty, c.family == 4 ? 1u : 0u);
  }
  // The last row changed nothing in a cleared table, so one more command is needed before the
  // single components can be checked.
  Execute(0, 0xBC00640A, 0xFF804000);
  const Light &l = rs.vertices.LightTable[3];
  EXPECT_EQ(l.color[0], 1.0f);
  EXPECT_EQ(l.color[1], 128 / 255.0f);
  EXPECT_EQ(l.color[2], 64 / 255.0f);
  // The fourth component is 1 although the low byte of the word is 0, so that byte is not taken as
  // alpha.
  EXPECT_EQ(l.color[3], 1.0f);
}

TEST_F(MoveCommands, FamilySevenLightColorOnlyTheAmbientSlotOrACopy) {
  rs.vertices.AmbientLightIndex = 2;
  Execute(7, 0xDB0A0430, 0xFF000000);  // 0x430 / 24 = 44, bit 0x400: not the ambient slot
  Execute(7, 0xDB0A0030, 0xFF000000);  // 48 / 24 = 2, no 0x400: the copy of slot 2
  EXPECT_EQ(ChangedColors(44), "none");
  EXPECT_EQ(ChangedColors(2), "copy");
  // Moving the ambient index to 44 makes the very word that was ignored above take effect.
  rs.vertices.AmbientLightIndex = 44;
  Execute(7, 0xDB0A0430, 0xFF000000);
  EXPECT_EQ(ChangedColors(44), "colour");
  Execute(7, 0xDB0AFFF8, 0xFF000000);  // slot 2730: beyond the table, nothing
}

TEST_F(MoveCommands, SegmentWordPerLayout) {
  struct Case {
    int family;
    uint32_t w0;
    int segment;  // -1: none changes
    uint32_t value;
  };
  // Families 0, 1, 5 and 6 hold the segment in w0 from bit 10, so 0x3C06 gives 15, and store w1
  // whole. The other rows divide the low half of w0 by 4, so 0x3F still gives 15 and 0x40 is out
  // of range, and they keep only the low 24 bits of w1.
  const Case cases[] = {
      {0, 0xBC001806, 6, 0x89ABCDEF},  // F3D: whole word
      {1, 0xBC003C06, 15, 0x89ABCDEF}, {5, 0xBC000806, 2, 0x89ABCDEF},
      {6, 0xBC001806, 6, 0x89ABCDEF},  {4, 0xDB060018, 6, 0xABCDEF},
      {4, 0xDB06003F, 15, 0xABCDEF},   {4, 0xDB060040, -1, 0},
      {2, 0xDB060018, 6, 0xABCDEF},    {8, 0xDB060044, -1, 0},
      {8, 0xBC060004, 1, 0xABCDEF},    {7, 0xDB060018, 6, 0xABCDEF},
      {7, 0xDB060040, -1, 0},          {7, 0xDB06FFFC, -1, 0},
  };
  for (const Case &c : cases) {
    for (uint32_t &base : rs.engine.SegmentTable) base = 0;
    Execute(c.family, c.w0, 0x89ABCDEF);
    // Looks at all sixteen bases, so a write to a second segment, or one that should have been
    // refused, fails too.
    for (int s = 0; s < 16; ++s) {
      EXPECT_EQ(rs.engine.SegmentTable[s], s == c.segment ? c.value : 0u)
          << "family " << c.family << std::hex << " w0 " << c.w0 << " segment " << s;
    }
  }
}

TEST_F(MoveCommands, PerspectiveWordExceptInFamilySeven) {
  for (int family : {0, 1, 2, 3, 4, 5, 6, 8}) {
    rs.vertices.PerspNorm = 1.0f;
    List(family, kListAt).perspnorm(0x8000).enddl();
    RunList(family, kListAt);  // the task resets it to 1.0 first
    EXPECT_FLOAT_EQ(rs.vertices.PerspNorm, 0x8000 / 65535.0f) << "family " << family;
  }
  // The loop left about 0.5 in the factor, so the 1.0 expected below is the task's own reset,
  // which family 7 does not change afterwards.
  List(7, kListAt).perspnorm(0x8000).enddl();
  RunList(7, kListAt);
  EXPECT_EQ(rs.vertices.PerspNorm, 1.0f);
}

TEST_F(MoveCommands, FamilySixSlotWordAndFamilySevenNormalBase) {
  // The low word is a byte offset of 64 per slot: 0xC0 is 192 and gives slot 3.
  Execute(6, 0xBC00000A, 0x000000C0);
  EXPECT_EQ(rs.matrices.CurrentMatrixSlot, 3);
  // The normal base is stored already resolved: segment 2 at 0x100 plus offset 0x40 is 0x140.
  rs.engine.SegmentTable[2] = 0x100;
  Execute(7, 0xDC00000E, 0x02000040);
  EXPECT_EQ(rs.vertices.NormalBase, 0x140u);
}

TEST(ViewportOnTarget, MapsTheConsoleViewportOntoTheRenderTarget) {
  // The scale is half the size and the translation is the centre. The width is 2 * 160 * 3.2 =
  // 1024, and the height 2 * 120 * 4.266 = 1023.84 is cut to 1023. y counts from the bottom of a
  // target 1024 high, so 1024 - 0 - 1023 leaves 1.
  ViewportRecord v = {{160, 120, 0, 0}, {160, 120, 0, 0}};
  screen::ViewportRectangle r{};
  ASSERT_TRUE(screen::ViewportOnTarget(v, 3.2f, 4.266f, r));
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 1);
  EXPECT_EQ(r.width, 1024);
  EXPECT_EQ(r.height, 1023);

  // A quarter-screen viewport in the lower right.
  v = {{80, 60, 0, 0}, {240, 180, 0, 0}};
  ASSERT_TRUE(screen::ViewportOnTarget(v, 2.0f, 2.0f, r));
  EXPECT_EQ(r.x, 320);
  // The top edge is (180 - 60) * 2 = 240 from above and the height is another 240, so the bottom
  // edge lies at 544.
  EXPECT_EQ(r.y, 1024 - 240 - 240);
  EXPECT_EQ(r.width, 320);
  EXPECT_EQ(r.height, 240);
}

TEST(ViewportOnTarget, UnusableScaleFactorsGiveNoViewport) {
  const ViewportRecord v = {{160, 120, 0, 0}, {160, 120, 0, 0}};
  screen::ViewportRectangle r{};
  EXPECT_FALSE(screen::ViewportOnTarget(v, 0.00009f, 2.0f, r));
  EXPECT_FALSE(screen::ViewportOnTarget(v, 2.0f, 0.0f, r));
  // Each comparison with NaN except != is false, so a range check has to be worded so that NaN
  // ends up refused.
  EXPECT_FALSE(screen::ViewportOnTarget(v, std::nanf(""), 2.0f, r));
  // Infinite factors (zero video registers) saturate rather than overflow.
  ASSERT_TRUE(screen::ViewportOnTarget(v, INFINITY, 2.0f, r));
  // Converting a float beyond the range of int32_t is undefined in C++, so the clamp has to come
  // before the conversion.
  EXPECT_EQ(r.width, INT32_MAX);
}

}  // namespace
}  // namespace kova::test
