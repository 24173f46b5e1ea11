// G_MOVEWORD: single words into the light count, light colours, segment
// table, fog factor, perspective factor, combined matrix and vertex
// positions. Every family carries the fog word at index 8.
#include "core/engine_api.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"

namespace kova::geometry {

namespace {

// Word indices.
constexpr uint32_t G_MW_MATRIX = 0;
constexpr uint32_t G_MW_NUMLIGHT = 2;
constexpr uint32_t G_MW_SEGMENT = 6;
constexpr uint32_t G_MW_FOG = 8;
constexpr uint32_t G_MW_LIGHTCOL = 10;
constexpr uint32_t G_MW_POINTS = 12;
constexpr uint32_t G_MW_POINTS_ALT = 20;
constexpr uint32_t G_MW_PERSPNORM = 14;

void SetColor(float *color, uint32_t w1) {
  color[0] = (w1 >> 24) / 255.0f;
  color[1] = ((w1 >> 16) & 0xFF) / 255.0f;
  color[2] = ((w1 >> 8) & 0xFF) / 255.0f;
  color[3] = 1.0f;
}

void SetPerspNorm(uint32_t w1) { rs.vertices.PerspNorm = (w1 & 0xFFFF) / 65535.0f; }

// The F3D-style segment word: segment in offset bits 2 to 5, the whole word.
void SetSegmentF3D(uint32_t w0, uint32_t w1) { SetSegment((w0 >> 10) & (kSegmentCount - 1), w1); }

// The later segment word: byte offset into the table of words; offsets past
// it are ignored.
void SetSegment_Family4(uint32_t w0, uint32_t w1) {
  const uint32_t segment = (w0 & 0xFFFF) >> 2;
  if (segment < kSegmentCount) SetSegment(segment, w1 & 0xFFFFFF);
}

// Light (w0 >> 13) & 7: its colour when w0 has 0x400, otherwise its copy.
void SetLightColorF3D(uint32_t w0, uint32_t w1) {
  Light &light = rs.vertices.LightTable[(w0 >> 13) & 7];
  SetColor((w0 & 0x400) ? light.color : light.copy, w1);
}

// Later layout: light records 24 bytes apart, up to 7 lights.
uint32_t LightCount_Family4(uint32_t w1) {
  const uint32_t count = (w1 & 0xFF) / 24;
  return count > 7 ? 0 : count;
}

enum class LightCountRule { Offset80000000, SevenBits };

// The index in w0 bits 0 to 7.
void MoveWordF3D(LightCountRule rule, bool points) {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  switch (w0 & 0xFF) {
    case G_MW_NUMLIGHT:
      // Unsigned arithmetic: counts of 0 wrap and are cleared by the engine.
      if (rule == LightCountRule::Offset80000000) {
        rs.vertices.LightCount = ((w1 + 0x80000000u) >> 5) - 1;
      } else {
        rs.vertices.LightCount = ((w1 >> 5) & 0x7F) - 1;
      }
      break;
    case G_MW_SEGMENT: SetSegmentF3D(w0, w1); break;
    case G_MW_FOG: SetFogWord(w1); break;
    case G_MW_LIGHTCOL: SetLightColorF3D(w0, w1); break;
    case G_MW_PERSPNORM: SetPerspNorm(w1); break;
    case G_MW_POINTS:
    case G_MW_POINTS_ALT:
      if (points) PatchVertexPosition((w0 >> 8) & 0xFFFF, w1);
      break;
    default:  // G_MW_CLIP and the rest: no effect
      break;
  }
}

}  // namespace

void MoveWord_Family0() { MoveWordF3D(LightCountRule::Offset80000000, false); }
void MoveWord_Family1() { MoveWordF3D(LightCountRule::SevenBits, true); }
void MoveWord_Family3() { MoveWordF3D(LightCountRule::SevenBits, false); }

// The index in w0 bits 16 to 23.
void MoveWord_Family4() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  switch ((w0 >> 16) & 0xFF) {
    case G_MW_MATRIX:
      PatchCombinedMatrix(w0, w1);
      rs.vertices.LightsDirty = 1;
      break;
    case G_MW_NUMLIGHT:
      rs.vertices.LightCount = LightCount_Family4(w1);
      rs.vertices.LightsDirty = 1;
      break;
    case G_MW_SEGMENT: SetSegment_Family4(w0, w1); break;
    case G_MW_FOG: SetFogWord(w1); break;
    case G_MW_LIGHTCOL:
      // Offset 0 of a light's record sets both its colours; the second
      // word of the record (offset 4) is not kept.
      if ((w0 & 7) == 0) {
        Light &light = rs.vertices.LightTable[(w0 >> 13) & 7];
        SetColor(light.color, w1);
        SetColor(light.copy, w1);
      }
      rs.vertices.LightsDirty = 1;
      break;
    case G_MW_POINTS: PatchVertexPosition((w0 >> 8) & 0xFFFF, w1); break;
    case G_MW_PERSPNORM: SetPerspNorm(w1); break;
    default: break;
  }
}

void MoveWord_Family8() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  switch ((w0 >> 16) & 0xFF) {
    case G_MW_MATRIX: PatchCombinedMatrix(w0, w1); break;
    case G_MW_NUMLIGHT: rs.vertices.LightCount = LightCount_Family4(w1); break;
    case G_MW_SEGMENT: SetSegment_Family4(w0, w1); break;
    case G_MW_FOG: SetFogWord(w1); break;
    case G_MW_LIGHTCOL: SetLightColorF3D(w0, w1); break;
    case G_MW_PERSPNORM: SetPerspNorm(w1); break;
    default: break;
  }
}

void MoveWord_Family6() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  switch (w0 & 0xFF) {
    case G_MW_NUMLIGHT:
      rs.vertices.LightCount = w1 & 7;
      rs.vertices.BillboardFlag = static_cast<uint8_t>(w1 & 1);
      break;
    case G_MW_SEGMENT: SetSegmentF3D(w0, w1); break;
    case G_MW_FOG: SetFogWord(w1); break;
    case G_MW_LIGHTCOL:  // this microcode reuses the index to select a matrix slot
      rs.matrices.CurrentMatrixSlot = static_cast<uint8_t>(w1 >> 6);
      break;
    case G_MW_PERSPNORM: SetPerspNorm(w1); break;
    default: break;
  }
}

// Family 7 keeps its ambient colour in the slot after the last light; the
// perspective word is ignored.
void MoveWord_Family7() {
  const uint32_t w0 = rs.engine.w0, w1 = rs.engine.w1;
  switch ((w0 >> 16) & 0xFF) {
    case G_MW_NUMLIGHT:
      rs.vertices.LightCount = (w1 & 0x3FF) / 48;
      rs.vertices.AmbientLightIndex = rs.vertices.LightCount;
      break;
    case G_MW_SEGMENT: SetSegment_Family4(w0, w1); break;
    case G_MW_FOG: SetFogWord(w1); break;
    case G_MW_LIGHTCOL: {
      const uint32_t slot = (w0 & 0xFFFF) / 24;
      if (w0 & 0x400) {
        if (slot == rs.vertices.AmbientLightIndex && slot < kLightSlots) {
          SetColor(rs.vertices.LightTable[slot].color, w1);
        }
      } else if (slot < kLightSlots) {
        SetColor(rs.vertices.LightTable[slot].copy, w1);
      }
      break;
    }
    default: break;
  }
}

}  // namespace kova::geometry
