// Matrix stacks and the matrix, pop and matrix-word commands.
#include "geometry/matrix.h"

#include <gtest/gtest.h>

#include <string>

#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "engine_fixture.h"
#include "geometry_data.h"
#include "plugin_reset.h"

namespace kova::test {
namespace {

using geometry::DecodeFixedMatrix;

// The checks compare Elements on both sides, so a failed one concerns the sixteen values and
// nothing else about Matrix4.
Elements ToElements(const Matrix4 &m) {
  Elements e;
  for (int k = 0; k < 16; ++k) e[k] = m.m[k];
  return e;
}

Matrix4 ToMatrix(const Elements &e) {
  Matrix4 m;
  for (int k = 0; k < 16; ++k) m.m[k] = e[k];
  return m;
}

// Distinct, non-commuting matrices, exact in 15.16 fixed point.
constexpr Elements kA = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
// Taken as rows of four, kA times kB starts with 4, 2 and kB times kA with 2, 4, so swapped
// operands already show in the first element.
constexpr Elements kB = {2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0.5f, 0, 0, 4, 0, 1};

// Uses the plugin's own Multiply, so comparisons with it check which operands were taken, in which
// order and where the result went, but not the arithmetic itself.
Elements Product(const Elements &a, const Elements &b) {
  return ToElements(geometry::Multiply(ToMatrix(a), ToMatrix(b)));
}

class MatrixCommands : public EngineTest {
 protected:
  // Commands get this address in w1. SetUp stores kA here, so in these tests a loaded matrix is
  // recognised as kA and a multiplied one as kA times kB.
  static constexpr uint32_t kMatrixAt = 0x20000;
  static constexpr uint32_t kListAt = 0x1000;

  void SetUp() override {
    // The base set-up goes first, so that nothing it prepares can overwrite the matrix poked
    // afterwards.
    EngineTest::SetUp();
    PokeFixedMatrix(host.rdram, kMatrixAt, kA);
  }
};

TEST(FixedMatrix, DecodesIntegerAndFractionHalves) {
  TestHost host;
  ResetPlugin();
  // DecodeFixedMatrix is given only an address, so the host's memory has to be handed to the
  // plugin before the first decode.
  InitiateGFX(host.Info());
  // The sixteen integer halves come first and the sixteen fraction halves 32 bytes later. The
  // fraction is added even to a negative integer: 1 + 0x8000/65536 is 1.5, and 0xFFFF is -1, which
  // gives -1 + 0.5 = -0.5.
  for (uint32_t k = 0; k < 16; ++k) {
    PokeHalf(host.rdram, 0x100 + 2 * k, 0x0001);
    PokeHalf(host.rdram, 0x120 + 2 * k, 0x8000);
    PokeHalf(host.rdram, 0x200 + 2 * k, 0xFFFF);
    PokeHalf(host.rdram, 0x220 + 2 * k, 0x8000);
  }
  for (float e : DecodeFixedMatrix(0x100).m) EXPECT_EQ(e, 1.5f);
  for (float e : DecodeFixedMatrix(0x200).m) EXPECT_EQ(e, -0.5f);

  // Every element in its own place: k + k/16 in element k.
  Elements ramp;
  // Subtracting 8 makes the first eight elements negative: element 1 is -6.9375 and element 15 is
  // 7.9375. Sixteenths are exact in fixed point, so plain equality holds.
  for (int k = 0; k < 16; ++k) ramp[k] = static_cast<float>(k) + k / 16.0f - 8.0f;
  PokeFixedMatrix(host.rdram, 0x300, ramp);
  EXPECT_EQ(ToElements(DecodeFixedMatrix(0x300)), ramp);
}

// What one matrix command did to a stack that starts with kB at index 3,
// kB as projection and a clean combined matrix.
std::string Classify() {
  const MatrixState &m = rs.matrices;
  const Elements top = ToElements(m.ModelviewStack[m.ModelviewIndex]);
  const Elements projection = ToElements(m.Projection);
  // Index 4 means that a push took place. Entry 3 is checked first, because a later pop has to
  // find it unchanged.
  if (m.ModelviewIndex == 4) {
    if (ToElements(m.ModelviewStack[3]) != kB) return "entry 3 changed";
    if (top == kA) return "push and load modelview";
    if (top == Product(kA, kB)) return "push and multiply modelview";
    return "push of something else";
  }
  if (m.ModelviewIndex != 3) return "index moved";
  if (top == kA && projection == kB) return "load modelview";
  if (top == Product(kA, kB) && projection == kB) return "multiply modelview";
  if (top == kB && projection == kA) return "load projection";
  if (top == kB && projection == Product(kA, kB)) return "multiply projection";
  // The flag is only looked at when both matrices are unchanged, so "nothing" also demands that
  // the command did not mark the combined matrix.
  if (top == kB && projection == kB) return m.CombinedDirty ? "dirty only" : "nothing";
  return "something else";
}

TEST_F(MatrixCommands, ParameterBitsSelectTheOperationInEveryLayout) {
  struct Case {
    int family;
    // In the 0x01 words the parameter sits from bit 16 up: 1 selects projection, 2 load, 4 push,
    // so 0x01060040 holds 6, push and load modelview. In the 0xDA words it is in the low bits,
    // where 4 selects projection, 2 load, and a set bit 1 means no push: 0xDA380000 pushes and
    // 0xDA380001 does not.
    uint32_t w0;
    const char *expected;
  };
  const Case cases[] = {
      {0, 0x01000040, "multiply modelview"},
      {0, 0x01020040, "load modelview"},
      {0, 0x01040040, "push and multiply modelview"},
      {0, 0x01060040, "push and load modelview"},
      {0, 0x01010040, "multiply projection"},
      {0, 0x01050040, "multiply projection"},  // no projection stack
      {0, 0x01030040, "load projection"},
      {0, 0x01070040, "load projection"},
      {0, 0x01090040, "nothing"},
      {1, 0x01040040, "push and multiply modelview"},
      {5, 0x01140040, "push and multiply modelview"},  // four-bit parameter
      {5, 0x01190040, "nothing"},
      {4, 0xDA380001, "multiply modelview"},
      {4, 0xDA380000, "push and multiply modelview"},
      {4, 0xDA380003, "load modelview"},
      {4, 0xDA380002, "push and load modelview"},
      {4, 0xDA380006, "load projection"},
      {4, 0xDA380007, "load projection"},
      {4, 0xDA380005, "multiply projection"},
      {4, 0xDA38000B, "load modelview"},  // only the low three bits
      {4, 0xDA000000, "nothing"},         // the bare opcode word
      {8, 0xDA000000, "nothing"},
      {2, 0xDA380003, "load modelview"},
      {7, 0xDA380003, "load modelview"},
      {7, 0xDA380000, "push and multiply modelview"},
      {7, 0xDA38000B, "nothing"},  // above 7
  };
  for (const Case &c : cases) {
    rs.matrices.ModelviewIndex = 3;
    rs.matrices.ModelviewStack[3] = ToMatrix(kB);
    // Cleared for each row, so that the result of an earlier push cannot pass for this one's.
    rs.matrices.ModelviewStack[4] = {};
    rs.matrices.Projection = ToMatrix(kB);
    rs.matrices.CombinedDirty = 0;
    // Handlers take no arguments and read the command from these two words, so both must be set
    // before the call.
    rs.engine.w0 = c.w0;
    rs.engine.w1 = kMatrixAt;
    dlist::FamilyTableFor(c.family)->handlers[c.w0 >> 24]();
    EXPECT_EQ(Classify(), c.expected) << "family " << c.family << " w0 " << std::hex << c.w0;
  }
}

TEST_F(MatrixCommands, PushAndMultiplyAtThreeKeepsEntryThree) {
  rs.matrices.ModelviewStack[3] = ToMatrix(kB);
  rs.matrices.ModelviewIndex = 3;
  // Parameter 4 is push without load: the new top is kA times the old top, written to entry 4.
  geometry::ApplyMatrixParameter(4, ToMatrix(kA));
  EXPECT_EQ(ToElements(rs.matrices.ModelviewStack[3]), kB);
  EXPECT_EQ(ToElements(rs.matrices.ModelviewStack[4]), Product(kA, kB));
  EXPECT_EQ(rs.matrices.ModelviewIndex, 4);
  EXPECT_TRUE(rs.matrices.CombinedDirty);
}

TEST_F(MatrixCommands, PushAtFifteenIsDroppedWholeAndPopThenReachesFourteen) {
  // Fifteen pushes from index 0 fill the stack; the next is ignored.
  DisplayListEncoder list = List(0, kListAt);
  // Each command is push and load, parameter 4 | 2. The stack has entries 0 to 15, so sixteen
  // commands are one more than it can take.
  for (int i = 0; i < 16; ++i) list.mtx(kMatrixAt, DisplayListEncoder::G_MTX_PUSH | 2);
  list.enddl();
  RunList(0, kListAt);
  EXPECT_EQ(rs.matrices.ModelviewIndex, 15);

  rs.matrices.ModelviewStack[15] = ToMatrix(kB);
  // Brings the combined matrix up to date, which clears its flag. Only then does the check below
  // show that the refused push marked nothing.
  geometry::UpdateCombined();
  // Parameter 6 is push and load. The load must be refused along with the push, or kA would
  // overwrite entry 15.
  geometry::ApplyMatrixParameter(6, ToMatrix(kA));
  EXPECT_EQ(rs.matrices.ModelviewIndex, 15);
  EXPECT_EQ(ToElements(rs.matrices.ModelviewStack[15]), kB);
  EXPECT_FALSE(rs.matrices.CombinedDirty);

  // Refused pushes are not counted, so the first pop already leaves entry 15.
  geometry::PopModelview();
  EXPECT_EQ(rs.matrices.ModelviewIndex, 14);
}

TEST_F(MatrixCommands, PopOnlyWhereTheFamilyAcceptsTheWord) {
  struct Case {
    int family;
    uint8_t opcode;
    uint32_t w1;
    bool pops;
  };
  // Families 0, 1, 2 and 3 pop on 0xBD only in the rows where w1 is 0, while families 5 and 6 pop
  // with 1 and 7 there. On 0xD8 w1 has to be 64: neither 0 nor 128 pops.
  const Case cases[] = {
      {0, 0xBD, 0, true},  {0, 0xBD, 1, false}, {1, 0xBD, 0, true},  {3, 0xBD, 64, false},
      {5, 0xBD, 1, true},  {6, 0xBD, 7, true},  {2, 0xBD, 0, true},  {2, 0xBD, 64, false},
      {2, 0xD8, 64, true}, {2, 0xD8, 0, false}, {4, 0xD8, 64, true}, {4, 0xD8, 128, false},
      {7, 0xD8, 64, true}, {8, 0xD8, 0, false}, {8, 0xD8, 64, true},
  };
  for (const Case &c : cases) {
    // Starting at 2 keeps the pop away from the bottom entry, where the index would not move.
    rs.matrices.ModelviewIndex = 2;
    rs.matrices.CombinedDirty = 0;
    rs.vertices.LightsDirty = 0;
    rs.engine.w0 = uint32_t{c.opcode} << 24;
    rs.engine.w1 = c.w1;
    dlist::FamilyTableFor(c.family)->handlers[c.opcode]();
    const char *what = c.pops ? "pops" : "does not pop";
    EXPECT_EQ(rs.matrices.ModelviewIndex, c.pops ? 1 : 2) << c.family << " " << what;
    EXPECT_EQ(rs.matrices.CombinedDirty, c.pops ? 1u : 0u) << c.family << " " << what;
    EXPECT_EQ(rs.vertices.LightsDirty, 0u) << "popping leaves the light directions";
  }
  // A pop at the bottom stays there but still marks the combined matrix.
  rs.matrices.ModelviewIndex = 0;
  rs.matrices.CombinedDirty = 0;
  geometry::PopModelview();
  EXPECT_EQ(rs.matrices.ModelviewIndex, 0);
  EXPECT_TRUE(rs.matrices.CombinedDirty);
}

TEST_F(MatrixCommands, MatrixCommandsMarkLightDirectionsExceptInFamilies6And7) {
  for (int family : {0, 1, 2, 3, 4, 5, 8, 7}) {
    rs.vertices.LightsDirty = 0;
    // p = 9 and the bare word change no matrix but still mark the lights.
    const uint32_t w0 = family == 4 || family == 8 ? 0xDA000000
                        : family == 7              ? 0xDA380001
                                                   : 0x01090040;
    rs.engine.w0 = w0;
    rs.engine.w1 = kMatrixAt;
    dlist::FamilyTableFor(family)->handlers[w0 >> 24]();
    EXPECT_EQ(rs.vertices.LightsDirty, family == 7 ? 0u : 1u) << "family " << family;
  }
}

TEST_F(MatrixCommands, CombinedIsModelviewTimesProjectionComputedLazily) {
  rs.matrices.ModelviewStack[0] = ToMatrix(kA);
  rs.matrices.Projection = ToMatrix(kB);
  // Writing to the stack directly marks nothing, so the test sets the flag itself. EnsureCombined
  // recomputes only when it is set.
  rs.matrices.CombinedDirty = 1;
  geometry::EnsureCombined();
  EXPECT_EQ(ToElements(rs.matrices.CombinedMatrix), Product(kA, kB));
  EXPECT_FALSE(rs.matrices.CombinedDirty);
  // Clean: a changed entry is not seen until something marks it.
  rs.matrices.ModelviewStack[0] = ToMatrix(kB);
  // A recomputation would now give kB times kB; the old product shows that the flag alone decides.
  geometry::EnsureCombined();
  EXPECT_EQ(ToElements(rs.matrices.CombinedMatrix), Product(kA, kB));
}

TEST_F(MatrixCommands, MatrixWordPatchesIntegerOrFractionHalves) {
  Elements start = kIdentity;
  start[4] = -1.25f;
  start[5] = 2.75f;
  struct Case {
    uint32_t w0, w1;
    float e4, e5;
  };
  // The low bits of w0 are a byte offset: 0x08 is element 4 in the integer half, and 0x28 is the
  // same element 0x20 further on, in the fraction half. One word patches two elements: -1.25
  // truncates to -1 and gains 0x4000/65536 = 0.25, giving -0.75, while 2.75 gains 0 and becomes 2.
  const Case cases[] = {
      {0xDB000028, 0x40000000, -0.75f, 2.0f},  // fraction: trunc + new fraction
      {0xDB000008, 0xFFFE0003, -2.0f, 3.0f},   // integer: fractions dropped
  };
  for (const Case &c : cases) {
    rs.matrices.CombinedMatrix = ToMatrix(start);
    // The flag must be clear, or the handler would first recompute the matrix and lose the start
    // values.
    rs.matrices.CombinedDirty = 0;
    rs.engine.w0 = c.w0;
    rs.engine.w1 = c.w1;
    dlist::FamilyTableFor(4)->handlers[0xDB]();
    EXPECT_EQ(rs.matrices.CombinedMatrix.m[4], c.e4);
    EXPECT_EQ(rs.matrices.CombinedMatrix.m[5], c.e5);
    // Elements 3 and 6 border on the patched pair and must keep the identity's zeros.
    EXPECT_EQ(rs.matrices.CombinedMatrix.m[3], 0.0f);
    EXPECT_EQ(rs.matrices.CombinedMatrix.m[6], 0.0f);
    EXPECT_FALSE(rs.matrices.CombinedDirty);
  }
}

TEST_F(MatrixCommands, MatrixWordAtTheLastElementWritesOnlyThatElement) {
  rs.matrices.CombinedMatrix = ToMatrix(kIdentity);
  rs.matrices.CombinedDirty = 0;  // a sixteenth neighbour would land on this field
  // Offset 0x1E is the last integer half. The upper half-word, 7, goes there; the lower one, 9,
  // has no element left and is dropped.
  geometry::PatchCombinedMatrix(0xDB00001E, 0x00070009);  // e = 15
  EXPECT_EQ(rs.matrices.CombinedMatrix.m[15], 7.0f);
  EXPECT_EQ(rs.matrices.CombinedMatrix.m[14], 0.0f);
  EXPECT_EQ(rs.matrices.CombinedDirty, 0u);
}

TEST_F(MatrixCommands, MatrixWordBringsAStaleMatrixUpToDateFirst) {
  rs.matrices.ModelviewStack[0] = ToMatrix(kA);
  rs.matrices.Projection = ToMatrix(kIdentity);
  rs.matrices.CombinedDirty = 1;
  rs.vertices.LightsDirty = 0;
  rs.engine.w0 = 0xDB000000;  // e = 0, integer half
  rs.engine.w1 = 0x00050000;
  // The handler is picked by 0xBC here and not by the top byte of w0, which stays 0xDB.
  dlist::FamilyTableFor(8)->handlers[0xBC]();
  // The combined matrix is first computed as kA times identity, and only then are elements 0 and 1
  // replaced. The 3 that remains in element 12 proves that order.
  Elements expected = kA;
  expected[0] = 5.0f;
  expected[1] = 0.0f;
  EXPECT_EQ(ToElements(rs.matrices.CombinedMatrix), expected);
  EXPECT_EQ(rs.vertices.LightsDirty, 0u) << "family 8 leaves the light directions";
}

TEST_F(MatrixCommands, MicrocodeLoadResetsIndexFirstEntryAndProjection) {
  rs.matrices.ModelviewIndex = 5;
  rs.matrices.ModelviewStack[0] = ToMatrix(kA);
  rs.matrices.ModelviewStack[5] = ToMatrix(kA);
  rs.matrices.Projection = ToMatrix(kB);
  rs.engine.w0 = 0xAF000000;
  dlist::FamilyTableFor(1)->handlers[0xAF]();
  EXPECT_EQ(rs.matrices.ModelviewIndex, 0);
  EXPECT_EQ(ToElements(rs.matrices.ModelviewStack[0]), kIdentity);
  // Entries above the first are left as they were; the index of 0 alone puts them out of use.
  EXPECT_EQ(ToElements(rs.matrices.ModelviewStack[5]), kA);
  EXPECT_EQ(ToElements(rs.matrices.Projection), kIdentity);
  // Family 3 has no microcode load.
  rs.matrices.ModelviewIndex = 5;
  // The table still has a callable handler for this opcode, and it must leave the index alone.
  dlist::FamilyTableFor(3)->handlers[0xAF]();
  EXPECT_EQ(rs.matrices.ModelviewIndex, 5);
}

TEST(MatrixSlots, SlotIsMultipliedBySlotZeroOnTheRight) {
  // rs keeps its contents from one test to the next, so this test, which has no fixture, resets it
  // itself.
  ResetPlugin();
  rs.matrices.MatrixSlots[0] = ToMatrix(kB);
  rs.matrices.MatrixSlots[2] = ToMatrix(kA);
  // The product replaces slot 2, with that slot's old matrix as the left operand.
  geometry::MultiplySlotBySlot0(2);
  EXPECT_EQ(ToElements(rs.matrices.MatrixSlots[2]), Product(kA, kB));
}

}  // namespace
}  // namespace kova::test
