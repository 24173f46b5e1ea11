// Family 7's own commands: its vertex load (modelview and projection applied
// in turn, lights summed without normals), triangles with the four-triangle
// opcodes 0x10-0x1F, and its geometry and other modes.
#pragma once

#include <cstdint>

namespace kova::geometry {

// family7_vertex.cpp

void LoadVertices_Family7();  // UC7_LOADVTX 0x01

// family7.cpp

void FourTriangles_Family7();  // 0x10-0x1F: the opcode's low bits are index bits
void GeometryMode_Family7();   // UC7_SETGEOMETRYMODE 0xD9
void SetOtherModeL_Family7();  // G_SETOTHERMODE_L 0xE2

}  // namespace kova::geometry
