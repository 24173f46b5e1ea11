// Family 6's own commands: matrices kept in four slots, ten-byte vertices,
// triangle lists carrying their own texture coordinates, and runs of
// commands stored elsewhere in RDRAM.
#pragma once

#include <cstdint>

namespace kova::geometry {

// Matrix and vertex addresses below this are offsets from the bases.
inline constexpr uint32_t kOffsetLimit = 0x2000;

// family6.cpp

void SetOffsets_Family6();         // 0xBF: matrix and vertex bases
void MatrixCommand_Family6();      // G_MTX 0x01: a matrix into a slot
void LoadVertices_Family6();       // G_VTX 0x04
void ClearGeometryMode_Family6();  // G_CLEARGEOMETRYMODE: culling untouched
void SetGeometryMode_Family6();    // G_SETGEOMETRYMODE: culling untouched

// family6_lists.cpp

void TriangleList_Family6();       // 0x05 and 0xB1
void RunInlineCommands_Family6();  // 0x07

}  // namespace kova::geometry
