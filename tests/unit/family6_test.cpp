// Family 6: matrix slots and bases, ten-byte vertices and their append
// position, triangle lists with their own coordinates and culling, and runs
// of inline commands.
#include "geometry/family6.h"

#include <gtest/gtest.h>

#include <vector>

#include "backend/backend.h"
#include "core/render_state.h"
#include "engine_fixture.h"
#include "geometry_data.h"
#include "gl_fixture.h"
#include "pixel/batch.h"
#include "vertex_marks.h"

namespace kova::test {
namespace {

// Every data address here is 0x2000 or higher, so a vertex command takes it as it stands instead
// of adding the vertex base. The areas don't overlap: even 0xFFF triangle records of 16 bytes end
// at 0x4FFF0.
constexpr uint32_t kListAt = 0x1000;
constexpr uint32_t kInlineAt = 0x8000;
constexpr uint32_t kMatrixAt = 0x20000;
constexpr uint32_t kVerticesAt = 0x30000;
constexpr uint32_t kTrianglesAt = 0x40000;

// Scales x, y and z by k and leaves w alone, so element 0 of a slot tells which matrices went into
// it.
Elements Scale(float k) { return {k, 0, 0, 0, 0, k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1}; }

class FamilySix : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(BeginGlTest());
    // Identity slots let a vertex keep its input x unless a test sets a matrix, which is what
    // Numbered() expects by default.
    for (Matrix4 &m : rs.matrices.MatrixSlots) m = kIdentityMatrix;
  }
  void TearDown() override { EndGlTest(); }

  // Input vertex k at x = k + 1, y = 2, z = 3, white.
  void WriteNumberedVertices(uint32_t at, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
      // Records are packed ten bytes apart. The distinct x shows which input vertex reached which
      // buffer entry.
      PokeShortVertex(host.rdram, at + 10 * k, static_cast<int16_t>(k + 1), 2, 3,
                      {255, 255, 255, 255});
    }
  }

  // Appends the end command itself, so callers leave it off. The list must have been built at
  // kListAt, because the run starts there. Engine state carries over from one Run to the next
  // within a test.
  void Run(DisplayListEncoder list) {
    list.enddl();
    RunList(6, kListAt);
  }
};

// The (entry, x) pairs expected after loading numbered vertices from input 0: Numbered(5, 3) is
// (5, 1), (6, 2), (7, 3). The scale stands for the matrix applied to x.
std::vector<std::pair<int, float>> Numbered(int first, int count, float scale = 1.0f) {
  std::vector<std::pair<int, float>> r;
  for (int k = 0; k < count; ++k) r.emplace_back(first + k, scale * static_cast<float>(k + 1));
  return r;
}

TEST_F(FamilySix, OffsetsTakeBothBasesFromSegmentZero) {
  rs.engine.SegmentTable[0] = 0x100;
  // Without its top byte 0x05020000 is 0x20000, and segment 0 adds 0x100, giving 0x20100.
  Run(List(6, kListAt).offsets(0x05020000, 0x07030000));  // segment bytes dropped
  EXPECT_EQ(rs.vertices.MatrixBase, 0x20100u);
  EXPECT_EQ(rs.vertices.VertexBase, 0x30100u);
  EXPECT_EQ(rs.vertices.OffsetsUsed, 1u);

  // After a cartridge close segment 0 is 0xFFFFFFFF, which means itself.
  rs.engine.SegmentTable[0] = 0xFFFFFFFF;
  // The closed segment's value is still added: 0x20000 plus 0xFFFFFFFF wraps to 0x1FFFF, one below
  // the offset.
  Run(List(6, kListAt).offsets(0x20000, 0x30000));
  EXPECT_EQ(rs.vertices.MatrixBase, 0x1FFFFu);
}

TEST_F(FamilySix, SmallVertexAddressReadsFromTheBaseAndTurnsOnTheExplicitForm) {
  rs.vertices.VertexBase = kVerticesAt;
  WriteNumberedVertices(kVerticesAt + 0x40, 4);
  // 0x2000 is the first address taken as absolute; added to the base it would read from 0x32000,
  // where no numbered vertices were written.
  WriteNumberedVertices(0x2000, 4);
  MarkVertexBuffer();
  // The first vertex command, w1 below 0x2000: relative to the base, and
  // already its own count (3, no + 1) and start entry (5) from w0.
  auto list = List(6, kListAt).vtxexplicit(5, 3, 0x40);
  Run(list);
  EXPECT_EQ(rs.vertices.OffsetsUsed, 1u);
  EXPECT_EQ(WrittenEntries(), Numbered(5, 3));

  // An address from 0x2000 up is taken as it is, in the explicit form too.
  MarkVertexBuffer();
  Run(List(6, kListAt).vtxexplicit(0, 2, 0x2000));
  EXPECT_EQ(WrittenEntries(), Numbered(0, 2));
  // Count 0 loads nothing.
  MarkVertexBuffer();
  Run(List(6, kListAt).vtxexplicit(0, 0, 0x2000));
  EXPECT_TRUE(WrittenEntries().empty());
}

TEST_F(FamilySix, MatrixSlotAndMultiplyByTheFormInUse) {
  PokeFixedMatrix(host.rdram, kMatrixAt, Scale(2));
  // Slot 0 scales by 3 and the matrix in memory by 2, so 2 means a plain load and 6 a load
  // multiplied by slot 0.
  rs.matrices.MatrixSlots[0] = {{3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}};
  struct Case {
    bool offsets;
    uint32_t w0;
    uint32_t slot;
    float element;  // element 0 of the slot afterwards
  };
  // In the explicit form bits 16-17 name the slot and bit 23 asks for the multiplication:
  // 0x01820000 is slot 2 with bit 23 set, so 2 * 3 = 6. In the first form 0x01800000 also names
  // slot 2, but through bits 22-23, and loads a plain 2.
  const Case cases[] = {
      {false, 0x01800000, 2, 2},  // bits 22-23; bit 23 is only the slot here
      {false, 0x01C00000, 3, 2}, {false, 0x01030000, 0, 2},  // bits 16-17 are not read yet
      {true, 0x01020000, 2, 2},  {true, 0x01820000, 2, 6},   // times slot 0
      {true, 0x01C10000, 1, 6},  {true, 0x01800000, 0, 2},   // slot 0 is never multiplied by itself
  };
  for (const Case &c : cases) {
    rs.vertices.OffsetsUsed = c.offsets;
    rs.vertices.LightsDirty = 0;
    for (uint32_t k = 1; k < 4; ++k) rs.matrices.MatrixSlots[k] = kIdentityMatrix;
    // Two of the cases load over slot 0, so it is saved here and put back after the checks;
    // otherwise later products would use 2 instead of 3.
    const Matrix4 slotZero = rs.matrices.MatrixSlots[0];
    auto list = List(6, kListAt).raw(c.w0, kMatrixAt);
    Run(list);
    EXPECT_EQ(rs.matrices.CurrentMatrixSlot, c.slot) << std::hex << c.w0;
    EXPECT_EQ(rs.matrices.MatrixSlots[c.slot].m[0], c.element) << std::hex << c.w0;
    EXPECT_EQ(rs.vertices.LightsDirty, 0u);
    rs.matrices.MatrixSlots[0] = slotZero;
  }
  // A small address is an offset from the matrix base, and the command
  // itself already takes its slot from the explicit bits: 16-17, not 22-23.
  rs.vertices.OffsetsUsed = 0;
  // Base 0x1FF00 plus offset 0x100 reaches the matrix at 0x20000. Bit 23 of the word is clear, so
  // slot 1 gets 2 and not 6.
  rs.vertices.MatrixBase = kMatrixAt - 0x100;
  rs.matrices.MatrixSlots[1] = kIdentityMatrix;
  Run(List(6, kListAt).raw(0x01410000, 0x100));
  EXPECT_EQ(rs.vertices.OffsetsUsed, 1u);
  EXPECT_EQ(rs.matrices.CurrentMatrixSlot, 1);
  EXPECT_EQ(rs.matrices.MatrixSlots[1].m[0], 2.0f);
}

TEST_F(FamilySix, VerticesAreTransformedByTheCurrentSlotAndCarryNoCoordinates) {
  rs.matrices.MatrixSlots[1] = {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
  PokeShortVertex(host.rdram, kVerticesAt, 1, 2, 3, {255, 0, 51, 102});
  // A load leaves the entry's flag as it was, so this value must survive it.
  rs.vertices.VertexBuffer[0].flag = 0x1234;
  auto list = List(6, kListAt).matrixslot(1).vtxappend(1, kVerticesAt);
  Run(list);
  const SpVertex &v = rs.vertices.VertexBuffer[0];
  EXPECT_EQ((std::vector<float>{v.x, v.y, v.z, v.w}), (std::vector<float>{2, 4, 6, 1}));
  // The input has no texture coordinates, and the load puts 1 in both.
  EXPECT_EQ((std::vector<float>{v.s, v.t}), (std::vector<float>{1, 1}));
  EXPECT_EQ((std::vector<float>{v.r, v.g, v.b, v.a}), (std::vector<float>{1.0f, 0.0f, 0.2f, 0.4f}));
  EXPECT_EQ(v.flag, 0x1234);
  // The slot was copied into the modelview.
  EXPECT_EQ(rs.matrices.ModelviewStack[0].m[0], 2.0f);
}

TEST_F(FamilySix, SlotTwoAppendsUntilATriangleListThenStartsAgain) {
  WriteNumberedVertices(kVerticesAt, 8);
  PokeTriangleRecord(host.rdram, kTrianglesAt, 0, {0, 1, 2});
  MarkVertexBuffer();
  auto list = List(6, kListAt).matrixslot(2).vtxappend(2, kVerticesAt).vtxappend(3, kVerticesAt);
  Run(list);
  // Consecutive loads of slot 2 fill consecutive entries.
  EXPECT_EQ(WrittenEntries(),
            (std::vector<std::pair<int, float>>{{0, 1}, {1, 2}, {2, 1}, {3, 2}, {4, 3}}));
  EXPECT_EQ(rs.vertices.VertexAppendPosition, 5);

  // A triangle list in between: slot 2 starts again at 0; other slots
  // always start at 0.
  MarkVertexBuffer();
  // No slot is named because slot 2 is still current from the list before. Without the triangle
  // list this load would go on at entry 5.
  Run(List(6, kListAt).trilist(1, kTrianglesAt).vtxappend(2, kVerticesAt));
  EXPECT_EQ(WrittenEntries(), Numbered(0, 2));
  MarkVertexBuffer();
  Run(List(6, kListAt).matrixslot(1).vtxappend(2, kVerticesAt));
  EXPECT_EQ(WrittenEntries(), Numbered(0, 2));
}

TEST_F(FamilySix, BillboardVerticesAreOffsetByEntryZeroAndStartAtEntryOne) {
  WriteNumberedVertices(kVerticesAt, 2);
  PokeTriangleRecord(host.rdram, kTrianglesAt, 0, {0, 1, 2});
  SpVertex &origin = rs.vertices.VertexBuffer[0];
  origin.x = 100;
  origin.y = 200;
  origin.z = 300;
  origin.w = 1;
  MarkVertexBuffer();
  // Set again because marking the buffer overwrites x. Entry 0 therefore appears among the written
  // entries below although the load itself begins at entry 1.
  origin.x = 100;
  // Light count 1 sets the billboard flag.
  auto list =
      List(6, kListAt).numlight(1).matrixslot(2).trilist(1, kTrianglesAt).vtxappend(2, kVerticesAt);
  Run(list);
  EXPECT_EQ(rs.vertices.BillboardFlag, 1);
  EXPECT_EQ(WrittenEntries(), (std::vector<std::pair<int, float>>{{0, 100}, {1, 101}, {2, 102}}));
  const SpVertex &v = rs.vertices.VertexBuffer[2];
  // Entry 0 is added to all four components, w included: y = 200 + 2, z = 300 + 3, w = 1 + 1.
  EXPECT_EQ((std::vector<float>{v.y, v.z, v.w}), (std::vector<float>{202, 303, 2}));
}

TEST_F(FamilySix, SlotAboveThreeKeepsItsNumberAndReadsSlotNumberModFour) {
  rs.matrices.MatrixSlots[2] = {{5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1}};
  WriteNumberedVertices(kVerticesAt, 2);
  // If slot 6 followed slot 2's append rule, the vertices would land at entry 7 instead of 0.
  rs.vertices.VertexAppendPosition = 7;
  MarkVertexBuffer();
  auto list = List(6, kListAt).matrixslot(6).vtxappend(2, kVerticesAt);
  Run(list);
  EXPECT_EQ(rs.matrices.CurrentMatrixSlot, 6);
  // Slot 2's matrix, but not slot 2's append rule.
  EXPECT_EQ(WrittenEntries(), Numbered(0, 2, 5.0f));
  // The word takes eight bits: 0xFF is kept, slot 3 is read.
  rs.matrices.MatrixSlots[3] = kIdentityMatrix;
  MarkVertexBuffer();
  Run(List(6, kListAt).matrixslot(0xFF).vtxappend(1, kVerticesAt));
  EXPECT_EQ(rs.matrices.CurrentMatrixSlot, 0xFF);
  EXPECT_EQ(WrittenEntries(), Numbered(0, 1));
}

TEST_F(FamilySix, AppendPositionStopsAtTheEndOfTheVertexBuffer) {
  WriteNumberedVertices(kVerticesAt, 32);
  MarkVertexBuffer();
  auto list = List(6, kListAt).matrixslot(2);
  // After 33 full loads, 1056 entries are filled and only 21 vertices of the next load fit. The
  // remaining loads must write nothing.
  for (int k = 0; k < 40; ++k) list.vtxappend(32, kVerticesAt);  // 1280 vertices
  Run(list);
  EXPECT_EQ(rs.vertices.VertexAppendPosition, static_cast<int32_t>(kVertexBufferSize));
  EXPECT_EQ(WrittenEntries().size(), kVertexBufferSize);
  EXPECT_EQ(rs.vertices.VertexBuffer[kVertexBufferSize - 1].x, 21.0f);  // 1076 = 33 * 32 + 20
}

TEST_F(FamilySix, TriangleRecordsQueueTheirIndicesAndCoordinatesAsStored) {
  PokeTriangleRecord(host.rdram, kTrianglesAt, 0, {200, 1, 255}, {32, -32, 64, 0, -1, 7});
  PokeTriangleRecord(host.rdram, kTrianglesAt + 16, 0x40, {3, 4, 5}, {1, 2, 3, 4, 5, 6});
  // The record count starts at bit 4: 0x20 >> 4 = 2.
  rs.engine.w0 = 0x05000020;  // two records
  rs.engine.w1 = kTrianglesAt;
  rs.batch.count = 0;
  // Called directly, not through a list, because the end of a list flushes the batch and would
  // clear the count checked below.
  geometry::TriangleList_Family6();
  ASSERT_EQ(rs.batch.count, 6);
  EXPECT_EQ(std::vector<int32_t>(rs.batch.index, rs.batch.index + 6),
            (std::vector<int32_t>{200, 1, 255, 3, 4, 5}));
  // Stored values alternate s, t for each corner and are not scaled: 32, -32, 64, 0, -1, 7 gives s
  // = 32, 64, -1 and t = -32, 0, 7.
  EXPECT_EQ(std::vector<float>(rs.batch.s, rs.batch.s + 6),
            (std::vector<float>{32, 64, -1, 1, 3, 5}));
  EXPECT_EQ(std::vector<float>(rs.batch.t, rs.batch.t + 6),
            (std::vector<float>{-32, 0, 7, 2, 4, 6}));
  // A mark that a list has run, not a count: two triangles still leave it at 1.
  EXPECT_EQ(rs.vertices.TrianglesSinceLoad, 1u);
}

TEST_F(FamilySix, FirstRecordChoosesTheCullingOfTheWholeList) {
  struct Case {
    uint8_t first, second;
    bool culled;
  };
  // Bit 0x40 of the first record turns culling off. 0xBF has every other bit set and still culls,
  // so no other bit matters.
  const Case cases[] = {{0x40, 0x00, false}, {0x00, 0x40, true}, {0xBF, 0x40, true}};
  for (const Case &c : cases) {
    PokeTriangleRecord(host.rdram, kTrianglesAt, c.first, {0, 1, 2});
    PokeTriangleRecord(host.rdram, kTrianglesAt + 16, c.second, {0, 1, 2});
    // Starts with culling off and the front face chosen, so a culled case passes only if the list
    // sets both.
    backend::SetCapability(kCapCullFace, false);
    backend::SetCullFace(GL_FRONT);
    auto list = List(6, kListAt).trilist(2, kTrianglesAt);
    Run(list);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.culled) << std::hex << int{c.first};
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    if (c.culled) {
      EXPECT_EQ(face, GL_BACK);
    }
  }
  // The geometry-mode commands of this family leave culling alone.
  backend::SetCapability(kCapCullFace, false);
  Run(List(6, kListAt).setgeometrymode(0x3000));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(rs.vertices.GeometryMode, 0x3000u);
}

TEST_F(FamilySix, ListLongerThanTheBatchIsDrawnInPartsAndNoneIsLost) {
  // 85 triangles fill the batch; the 86th draws them first.
  for (uint32_t k = 0; k < 100; ++k) {
    const auto i = static_cast<uint8_t>(k);
    PokeTriangleRecord(host.rdram, kTrianglesAt + 16 * k, 0, {i, static_cast<uint8_t>(i + 1), 7},
                       {static_cast<int16_t>(k), 0, 0, 0, 0, 0});
  }
  rs.engine.w0 = 0x05000000 | 100 << 4;
  rs.engine.w1 = kTrianglesAt;
  rs.batch.count = 0;
  geometry::TriangleList_Family6();
  // 100 - 85 = 15 triangles remain after the full batch is drawn, and triangle 85 is now first.
  ASSERT_EQ(rs.batch.count, 15 * 3);
  EXPECT_EQ(rs.batch.index[0], 85);
  EXPECT_EQ(rs.batch.s[0], 85.0f);
  EXPECT_EQ(rs.batch.index[44], 7);

  // The longest list the command can name runs to its end.
  Run(List(6, kListAt).trilist(0xFFF, kTrianglesAt).moveword(6, 5 * 4, 0x1234));
  EXPECT_EQ(rs.engine.SegmentTable[5], 0x1234u);
  EXPECT_EQ(rs.batch.count, 0);
}

TEST_F(FamilySix, InlineRunOfThreeRunsTheCommandsAtItsAddressThenTheList) {
  // Has no end command: the count alone stops the run, so the fourth move must leave segment 4 at
  // 0.
  List(6, kInlineAt)
      .moveword(6, 1 * 4, 0x11)
      .moveword(6, 2 * 4, 0x22)
      .moveword(6, 3 * 4, 0x33)
      .moveword(6, 4 * 4, 0x44);
  Run(List(6, kListAt).runinline(3, kInlineAt | 0x05000000).moveword(6, 5 * 4, 0x55));
  // Not segment-translated: the segment byte is masked off.
  EXPECT_EQ((std::vector<uint32_t>(rs.engine.SegmentTable + 1, rs.engine.SegmentTable + 6)),
            (std::vector<uint32_t>{0x11, 0x22, 0x33, 0, 0x55}));
}

TEST_F(FamilySix, InlineCountIsASignedByteAndRunsAtLeastOnce) {
  WriteNumberedVertices(kVerticesAt, 1);
  auto commands = List(6, kInlineAt);
  for (int k = 0; k < 200; ++k) commands.vtxappend(1, kVerticesAt);
  struct Case {
    uint8_t count;
    int32_t run;
  };
  // The results fit a signed byte lowered after each command, with the run going on while it is
  // above zero. 0x80 is -128, which wraps to 127 after the first command and so gives 128 in all;
  // 0x81 drops to -128 and stops after one.
  const Case cases[] = {{3, 3}, {0, 1}, {1, 1}, {0x7F, 127}, {0x80, 128}, {0x81, 1}, {0xFF, 1}};
  for (const Case &c : cases) {
    // With both cleared, slot 2 appends from entry 0 and each inline command adds one vertex, so
    // the append position counts the commands run.
    rs.vertices.VertexAppendPosition = 0;
    rs.vertices.TrianglesSinceLoad = 0;
    rs.engine.SegmentTable[5] = 0;
    Run(List(6, kListAt).matrixslot(2).runinline(c.count, kInlineAt).moveword(6, 5 * 4, 0x55));
    EXPECT_EQ(rs.vertices.VertexAppendPosition, c.run) << "count 0x" << std::hex << int{c.count};
    EXPECT_EQ(rs.engine.SegmentTable[5], 0x55u);
  }
}

TEST_F(FamilySix, ListCalledFromAnInlineRunIsEnteredBeforeTheListContinues) {
  constexpr uint32_t kCalledAt = 0x9000;
  List(6, kInlineAt).dl(kCalledAt).moveword(6, 1 * 4, 0x11);
  List(6, kCalledAt).moveword(6, 2 * 4, 0x22).moveword(6, 4 * 4, 0xAA).enddl();
  // Segment 4 is written by both the called list and this one. 0xBB remains only if the called
  // list ran first; entered later, it would leave 0xAA.
  Run(List(6, kListAt).runinline(2, kInlineAt).moveword(6, 3 * 4, 0x33).moveword(6, 4 * 4, 0xBB));
  EXPECT_EQ((std::vector<uint32_t>(rs.engine.SegmentTable + 1, rs.engine.SegmentTable + 5)),
            (std::vector<uint32_t>{0x11, 0x22, 0x33, 0xBB}));
}

TEST_F(FamilySix, InlineRunThatRunsItselfEnds) {
  // The only command at this address runs its own address again, so nothing in the data ends the
  // recursion; the engine must bound it.
  List(6, kInlineAt).runinline(1, kInlineAt);
  Run(List(6, kListAt).runinline(0x80, kInlineAt).moveword(6, 5 * 4, 0x55));
  EXPECT_EQ(rs.engine.SegmentTable[5], 0x55u);
  // Each level must be left again, or the nesting count would carry over into later runs.
  EXPECT_EQ(rs.engine.InlineNesting, 0u);
}

}  // namespace
}  // namespace kova::test
