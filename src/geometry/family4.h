// The later command layout's own commands (family 4, borrowed by families 2
// and 8): doubled-index triangles, the and-then-or geometry mode, shift and
// length other modes, and the two-dimensional object commands.
#pragma once

#include <cstdint>

#include "pixel/batch.h"

namespace kova::geometry {

// family4.cpp

void Triangle1OrPalette_Family4();  // G_TRI1 0x05: or an object palette load
void Triangle1_Family4();           // G_TRI1 0x05 of families 7 and 8: no palette check
void Triangle2_Family4();           // G_TRI2 0x06 and G_QUAD 0x07
void GeometryMode_Family4();        // G_GEOMETRYMODE 0xD9 of families 2 and 4
void SetOtherModeL_Family4();       // G_SETOTHERMODE_L 0xE2
void SetOtherModeH_Family4();       // G_SETOTHERMODE_H 0xE3
void MatrixOrYuvBlock_Family4();    // G_MTX 0xDA: the bare opcode word runs the YUV block

// The field of OtherModeL or OtherModeH a later-layout command names by
// shift and length: the shift of its lowest bit, or -1 for none.
int32_t OtherModeShift_Family4(uint32_t w0);
uint32_t OtherModeLMask_Family4(int32_t shift);
// The entries of three doubled index bytes, the top one in bits 16 to 23,
// and their triangle queued.
pixel::TriangleEntries DoubledEntries(uint32_t word);
void AppendDoubledTriangle(uint32_t word);

// objects.cpp

// G_MOVEMEM 0xDC of families 2 and 4: the object-matrix indices 0 and 2,
// then the indices every later-layout family shares.
void MoveMemoryOrObjectMatrix_Family4();
// The object-matrix load of the record at the segmented address in w1,
// chosen by w0 (also opcode 0x05 of family 2).
void LoadObjectMatrix();
// The palette load an object record at address asks for.
void LoadObjectPalette(uint32_t record);
// Sixteen rows of eight YUV words from the texture image into the colour
// image at ObjectPosition.
void WriteYuvBlock();

// background.cpp

void DrawBackground();  // G_BG_1CYC 0x09 and G_BG_COPY 0x0A
// The background textures went with the context: none counts as created.
void ForgetBackgroundTextures();
// The background's texels into the staging image; returns their checksum.
uint32_t StageBackground(uint32_t address, uint32_t texelsPerRow, uint32_t rows,
                         uint32_t texelSize);

}  // namespace kova::geometry
