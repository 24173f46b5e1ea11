// Family 4: triangles with doubled indices, the and-then-or geometry mode
// and the other-mode commands that give a field's shift and length.
#include "geometry/family4.h"

#include "backend/backend.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "framebuffer/color_image.h"
#include "geometry/family0.h"
#include "geometry/matrix.h"
#include "pixel/batch.h"
#include "pixel/blender.h"
#include "rdp/state_commands.h"

namespace kova::geometry {

namespace {

// An object record whose first word is this is a palette for the object
// commands, not a triangle.
constexpr uint32_t kObjectPaletteMark = 0x30;

// Set by the one cartridge around the frames whose depth it clears this way.
constexpr uint32_t kDepthClearHold = 0x10000;

// The cartridge that needs it clears its depth once, on the first mode
// change that culls back faces alone while neither the old nor the new mode
// holds bit 0x10000; that bit in a command's w1 arms the clear again.
void DepthClearForOneCartridge(uint32_t oldMode, uint32_t newMode) {
  uint32_t &counter = rs.vertices.DepthClearCounter;
  if (!rs.settings.CartridgeSwitch) return;
  if ((oldMode | newMode) & kDepthClearHold) return;
  if ((newMode & (kLaterCullFront | kLaterCullBack)) != kLaterCullBack) return;
  if (counter < 1) framebuffer::ClearTargetDepth();
  ++counter;
}

}  // namespace

pixel::TriangleEntries DoubledEntries(uint32_t word) {
  return {((word >> 16) & 0xFF) >> 1, ((word >> 8) & 0xFF) >> 1, (word >> 1) & 0x7F};
}

void AppendDoubledTriangle(uint32_t word) {
  const pixel::TriangleEntries t = DoubledEntries(word);
  pixel::AppendTriangle(t.a, t.b, t.c);
}

void Triangle1OrPalette_Family4() {
  const uint32_t record = ResolveSegment(rs.engine.w1);
  if (mem::Rdram32(record) == kObjectPaletteMark) {
    LoadObjectPalette(record);
    return;
  }
  AppendDoubledTriangle(rs.engine.w0);
}

void Triangle1_Family4() { AppendDoubledTriangle(rs.engine.w0); }

void Triangle2_Family4() {
  pixel::AppendTrianglePair(DoubledEntries(rs.engine.w0), DoubledEntries(rs.engine.w1));
}

// The low 24 bits of w0 keep bits of the old mode, w1 sets bits.
void GeometryMode_Family4() {
  const uint32_t oldMode = rs.vertices.GeometryMode;
  const uint32_t newMode = (oldMode & (rs.engine.w0 & 0xFFFFFF)) | rs.engine.w1;
  rs.vertices.GeometryMode = newMode;
  // Fog follows the mode's fog bit when the triangles are drawn.
  RecordFaceCulling(newMode & kLaterCullFront, newMode & kLaterCullBack);
  if (rs.engine.w1 & kDepthClearHold) rs.vertices.DepthClearCounter = 0;
  DepthClearForOneCartridge(oldMode, newMode);
}

// Byte 1 is 32 - shift - length and byte 0 is length - 1.
int32_t OtherModeShift_Family4(uint32_t w0) {
  return 31 - static_cast<int32_t>((w0 >> 8) & 0xFF) - static_cast<int32_t>(w0 & 0xFF);
}

// The later layout adds the blender word, the upper half, as one field.
uint32_t OtherModeLMask_Family4(int32_t shift) {
  if (shift == 16) return 0xFFFF0000;
  return shift < 0 ? 0 : OtherModeLMask(static_cast<uint32_t>(shift));
}

void SetOtherModeL_Family4() {
  const int32_t shift = OtherModeShift_Family4(rs.engine.w0);
  rdp::ReplaceOtherModeL(OtherModeLMask_Family4(shift));
  pixel::ApplyOtherModeDepth();
}

void SetOtherModeH_Family4() {
  const int32_t shift = OtherModeShift_Family4(rs.engine.w0);
  if (shift >= 0) SetOtherModeHField(static_cast<uint32_t>(shift));
}

void MatrixOrYuvBlock_Family4() {
  if (IsBareMatrixWord(rs.engine.w0)) WriteYuvBlock();
  MatrixCommand_Family4();
}

}  // namespace kova::geometry
