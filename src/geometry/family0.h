// Family 0's own commands: triangles, lines, geometry and other modes, and
// the sprite outline. Later families reuse several of them.
#pragma once

#include <cstdint>

namespace kova::geometry {

// family0.cpp

void Triangle1_Family0();      // G_TRI1 0xBF: indices times ten
void Triangle2Or4_Family0();   // 0xB1: G_TRI2 until the first G_TRI4
void Line3D_Family0();         // G_LINE3D 0xB5: drawn at once
void ClearGeometryMode();      // G_CLEARGEOMETRYMODE
void SetGeometryMode();        // G_SETGEOMETRYMODE
void SetOtherModeL_Family0();  // G_SETOTHERMODE_L 0xB9
void SetOtherModeH_Family0();  // G_SETOTHERMODE_H 0xBA
void SpriteOutline_Family0();  // G_SPRITE2D_BASE 0x09

// Face culling of front faces, back faces, both, or none, for the triangles
// drawn next.
void RecordFaceCulling(bool front, bool back);
// Face culling from GeometryMode bits 12 (front) and 13 (back).
void UpdateCulling();
// The mask of the OtherModeL or OtherModeH field that starts at shift s; 0
// for a shift that names no field.
uint32_t OtherModeLMask(uint32_t shift);
uint32_t OtherModeHMask(uint32_t shift);
// Replaces the OtherModeH field at shift with the bits of w1; the cycle-type
// field also sets CycleType.
void SetOtherModeHField(uint32_t shift);

}  // namespace kova::geometry
