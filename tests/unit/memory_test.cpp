/*
 * Places known bytes in host memory with the fixture's Poke helpers and expects the mem functions
 * to return them in the console's big-endian order. Writes are followed the other way, from mem to
 * the Peek helpers. The remaining cases concern the limits: addresses at or past the 8 MB end, and
 * host pointers that are null.
 */
#include "core/memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace kova::test {
namespace {

using MemoryViews = EngineTest;

TEST_F(MemoryViews, ReadsBigEndianDataFromWordSwappedRdram) {
  // Six bytes fill one word and half of the next, so the reads and the copy below also cross a
  // word boundary.
  PokeBytes(host.rdram, 0x100, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  EXPECT_EQ(mem::Rdram32(0x100), 0x12345678u);
  EXPECT_EQ(mem::Rdram16(0x100), 0x1234u);
  EXPECT_EQ(mem::Rdram16(0x102), 0x5678u);
  EXPECT_EQ(mem::Rdram8(0x101), 0x34u);
  EXPECT_EQ(mem::Rdram8(0x105), 0xBCu);
  EXPECT_EQ(mem::Rdram32(0xFF800100), 0x12345678u);  // masked to 23 bits
  uint8_t bytes[6];
  mem::CopyRdramBytes(bytes, 0x100, 6);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[5], 0xBC);
}

// Copies copy whole words, and runs of 64 bytes, where they can: every
// start within a word and lengths around a word's size and a run's, also
// running into the end of RDRAM.
TEST_F(MemoryViews, CopiedBytesAreTheConsoleBytesFromAnyStart) {
  // The longest low copy ends at 7 + 150 = 157, still inside the 160 patterned bytes.
  constexpr uint32_t kSpan = 160;
  for (uint32_t a = 0; a < kSpan; ++a) {
    // Both patterns give 160 different values, so a byte taken from a wrong place cannot match by
    // chance.
    PokeByte(host.rdram, 0x300 + a, static_cast<uint8_t>(0xA0 + a));
    PokeByte(host.rdram, 0x800000 - kSpan + a, static_cast<uint8_t>(0x40 + a));
  }
  std::vector<uint32_t> counts = {63, 64, 65, 127, 128, 130, 150};
  for (uint32_t count = 0; count < 20; ++count) counts.push_back(count);
  for (uint32_t base : {0x300u, 0x800000u - kSpan}) {
    for (uint32_t start = 0; start < 8; ++start) {
      for (uint32_t count : counts) {
        // The extra 12 makes the 150-byte copies run 2 to 9 bytes past the end.
        const uint32_t from = base + start + (base == 0x300 ? 0 : 12);
        uint8_t bytes[kSpan];
        mem::CopyRdramBytes(bytes, from, count);
        for (uint32_t i = 0; i < count; ++i) {
          const uint8_t expected = from + i < 0x800000 ? mem::Rdram8(from + i) : 0;
          ASSERT_EQ(bytes[i], expected)
              << "from " << std::hex << from << " count " << count << " byte " << i;
        }
      }
    }
  }
}

TEST_F(MemoryViews, NothingLeavesTheEndOfRdram) {
  PokeWord(host.rdram, 0x7FFFFC, 0xAABBCCDD);
  EXPECT_EQ(mem::Rdram32(0x7FFFFC), 0xAABBCCDDu);
  // Two of the four bytes would lie outside, and the whole read gives zero. At 0xFFFFFFFF, adding
  // 4 wraps to 3, which a plain end comparison would accept.
  EXPECT_EQ(mem::Read32(mem::Rdram(), 0x7FFFFE), 0u);
  EXPECT_EQ(mem::Read32(mem::Rdram(), 0x800000), 0u);
  EXPECT_EQ(mem::Read32(mem::Rdram(), 0xFFFFFFFF), 0u);
  mem::Write32(mem::Rdram(), 0x7FFFFE, 1);  // dropped
  EXPECT_EQ(mem::Rdram32(0x7FFFFC), 0xAABBCCDDu);
  uint8_t bytes[8];
  // Unlike a word read, a copy across the end keeps the bytes that exist and fills the rest with
  // zeros.
  mem::CopyRdramBytes(bytes, 0x7FFFFC, 8);
  EXPECT_EQ(bytes[0], 0xAA);
  EXPECT_EQ(bytes[3], 0xDD);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[7], 0);
}

TEST_F(MemoryViews, WritesLandWhereTheHostExpectsThem) {
  mem::WriteRdram16(0x202, 0xBEEF);
  mem::WriteRdram8(0x200, 0x7E);
  EXPECT_EQ(PeekHalf(host.rdram, 0x202), 0xBEEF);
  EXPECT_EQ(PeekByte(host.rdram, 0x200), 0x7E);
  // Address 0x201 was not written, hence the 00 between 7E and BEEF.
  EXPECT_EQ(mem::Rdram32(0x200), 0x7E00BEEFu);
}

TEST_F(MemoryViews, MissingViewsAndRegistersReadZero) {
  rs.host.DMEM = nullptr;
  rs.host.MI_INTR_REG = nullptr;
  EXPECT_EQ(mem::Read32(mem::Dmem(), 0xFF0), 0u);
  // With a null register pointer the OR has no effect, and the read after it still gives zero.
  mem::OrRegister(rs.host.MI_INTR_REG, 0x20);
  EXPECT_EQ(mem::ReadRegister(rs.host.MI_INTR_REG), 0u);
}

}  // namespace
}  // namespace kova::test
