// Family 0: sixteen vertex slots addressed by indices times ten, one- and
// two-triangle commands, geometry and other modes.
#include "geometry/family0.h"

#include <array>

#include "backend/backend.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/memory.h"
#include "core/render_state.h"
#include "framebuffer/render_targets.h"
#include "pixel/batch.h"
#include "pixel/blender.h"
#include "rdp/state_commands.h"

namespace kova::geometry {

namespace {

// Triangle and line commands address entries by their offset in the
// microcode's 10-byte vertex records: every byte's entry, looked up.
constexpr auto kEntryOfByte = [] {
  std::array<uint8_t, 256> entries = {};
  for (uint32_t byte = 0; byte < 256; ++byte) entries[byte] = static_cast<uint8_t>(byte / 10);
  return entries;
}();
uint32_t Entry(uint32_t byte) { return kEntryOfByte[byte & 0xFF]; }

// Three index bytes, top one first, below the flag byte. Inline: every
// triangle of a frame comes here.
[[gnu::always_inline]] inline void AppendTimesTen(uint32_t word) {
  pixel::AppendTriangle(Entry(word >> 16), Entry(word >> 8), Entry(word));
}

// The four-triangle form: triangle k's first index in w0's nibble k, its
// other two in w1's byte k. Triangles of three zero indices are padding.
void AppendFourTriangles(uint32_t w0, uint32_t w1) {
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t a = (w0 >> (4 * k)) & 0xF;
    const uint32_t b = (w1 >> (8 * k)) & 0xF;
    const uint32_t c = (w1 >> (8 * k + 4)) & 0xF;
    if (a != 0 || b != 0 || c != 0) pixel::AppendTriangle(a, b, c);
  }
}

struct ModeField {
  uint8_t shift;
  uint32_t mask;
};

// clang-format off
constexpr ModeField kOtherModeLFields[] = {
    { 0, 0x00000003},  // G_MDSFT_ALPHACOMPARE
    { 2, 0x00000004},  // G_MDSFT_ZSRCSEL
    { 3, 0xFFFFFFF8},  // G_MDSFT_RENDERMODE: render mode and blender together
};
constexpr ModeField kOtherModeHFields[] = {
    { 4, 0x00000030},  // G_MDSFT_ALPHADITHER
    { 6, 0x000000C0},  // G_MDSFT_RGBDITHER
    { 8, 0x00000100},  // G_MDSFT_COMBKEY
    { 9, 0x00000E00},  // G_MDSFT_TEXTCONV
    {12, 0x00003000},  // G_MDSFT_TEXTFILT
    {14, 0x0000C000},  // G_MDSFT_TEXTLUT
    {16, 0x00010000},  // G_MDSFT_TEXTLOD
    {17, 0x00060000},  // G_MDSFT_TEXTDETAIL
    {19, 0x00080000},  // G_MDSFT_TEXTPERSP
    {20, 0x00300000},  // G_MDSFT_CYCLETYPE
    {22, 0x00400000},  // G_MDSFT_COLORDITHER
    {23, 0x00800000},  // G_MDSFT_PIPELINE
};
// clang-format on

template <size_t N>
uint32_t MaskAt(const ModeField (&fields)[N], uint32_t shift) {
  for (const ModeField &field : fields)
    if (field.shift == shift) return field.mask;
  return 0;
}

// The render mode of an opaque surface: blender cycle 1 passing its input
// through with the memory colour beside it.
constexpr uint32_t kBlendKeepMask = 0x0F0F0000;
constexpr uint32_t kBlendKeepValue = 0x05000000;

// Lines and sprite outlines are debugging aids drawn in fixed colours.
constexpr GLubyte kLineColor[4] = {0, 153, 0, 255};
constexpr GLubyte kSpriteColor[3] = {63, 63, 207};

}  // namespace

void Triangle1_Family0() { AppendTimesTen(rs.engine.w1); }

void Triangle2Or4_Family0() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  if ((w1 >> 24) != 0) rs.vertices.FourTriangleSeen = 1;
  if (rs.vertices.FourTriangleSeen) {
    AppendFourTriangles(w0, w1);
    return;
  }
  AppendTimesTen(w0);
  AppendTimesTen(w1);
}

void Line3D_Family0() {
  const uint32_t w1 = rs.engine.w1;
  const SpVertex &a = rs.vertices.VertexBuffer[Entry(w1 >> 16)];
  const SpVertex &b = rs.vertices.VertexBuffer[Entry(w1 >> 8)];
  CountWork(WorkKind::Draw, 1);
  framebuffer::BeforeDrawing();
  const backend::ImmediateVertex line[2] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
  backend::DrawImmediate(
      {.mode = GL_LINES, .vertices = line, .count = 2, .colorBytes = kLineColor});
}

void RecordFaceCulling(bool front, bool back) {
  rs.vertices.CullFront = front;
  rs.vertices.CullBack = back;
}

void UpdateCulling() {
  const uint32_t mode = rs.vertices.GeometryMode;
  RecordFaceCulling(mode & kF3dCullFront, mode & kF3dCullBack);
}

void ClearGeometryMode() {
  rs.vertices.GeometryMode &= ~rs.engine.w1;
  UpdateCulling();
}

void SetGeometryMode() {
  rs.vertices.GeometryMode |= rs.engine.w1;
  UpdateCulling();
}

uint32_t OtherModeLMask(uint32_t shift) { return MaskAt(kOtherModeLFields, shift); }
uint32_t OtherModeHMask(uint32_t shift) { return MaskAt(kOtherModeHFields, shift); }

// The length byte is not read: the shift alone names the field.
void SetOtherModeL_Family0() {
  const uint32_t shift = (rs.engine.w0 >> 8) & 0xFF;
  rdp::ReplaceOtherModeL(OtherModeLMask(shift));
  pixel::ApplyOtherModeDepth();
  if ((rs.rdp.OtherModeL & kBlendKeepMask) != kBlendKeepValue) {
    pixel::ResetBlendFactors();
  }
}

void SetOtherModeHField(uint32_t shift) { rdp::ReplaceOtherModeH(OtherModeHMask(shift)); }

void SetOtherModeH_Family0() {
  SetOtherModeHField((rs.engine.w0 >> 8) & 0xFF);
  pixel::ApplyOtherModeDepthWrites();
}

// The sprite's size and position lie at bytes 10, 12, 26 and 28 of its
// structure. The outline is drawn only while the display processor's start
// register says so.
void SpriteOutline_Family0() {
  const uint32_t dpStart = mem::ReadRegister(rs.host.DPC_START_REG) & 3;
  if (dpStart != 2 && dpStart != 3) return;
  const uint32_t sprite = ResolveSegment(rs.engine.w1);
  const float width = mem::Rdram16(sprite + 10);
  const float height = mem::Rdram16(sprite + 12);
  const float x = mem::Rdram16(sprite + 26);
  const float y = mem::Rdram16(sprite + 28);
  CountWork(WorkKind::Draw, 1);
  framebuffer::BeforeDrawing();
  const backend::ImmediateVertex outline[5] = {
      {x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
  backend::DrawImmediate({.mode = GL_LINE_STRIP,
                          .vertices = outline,
                          .count = 5,
                          .positionSize = 2,
                          .colorBytes = kSpriteColor,
                          .colorSize = 3});
}

}  // namespace kova::geometry
