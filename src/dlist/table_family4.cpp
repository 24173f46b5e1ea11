// Family 4: the later command layout, geometry commands at 0x01-0x0A and
// 0xD3-0xE3, indices doubled.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family4.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily4(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x00 G_SPNOOP, 0x03 G_CULLDL, 0x08, 0xD3-0xD6, 0xDD and 0xE0 stay empty.
  t[0x01] = geometry::LoadVertices_Family4;  // G_VTX
  t[0x02] = geometry::ModifyVertex_Family4;  // G_MODIFYVTX
  t[0x04] = BranchZCommand;                  // G_BRANCH_Z
  // G_TRI1, or an object palette
  t[0x05] = {geometry::Triangle1OrPalette_Family4, kTriangleCommand};
  t[0x06] = {geometry::Triangle2_Family4, kTriangleCommand};  // G_TRI2
  t[0x07] = {geometry::Triangle2_Family4, kTriangleCommand};  // G_QUAD, encoded as G_TRI2
  t[0x09] = geometry::DrawBackground;                         // G_BG_1CYC
  t[0x0A] = geometry::DrawBackground;                         // G_BG_COPY
  t[0xB2] = geometry::ModifyVertex_Family4;                   // G_MODIFYVTX
  t[0xD7] = texture::TextureCommand;                          // G_TEXTURE
  t[0xD8] = geometry::PopMatrix_Family4;                      // G_POPMTX
  t[0xD9] = geometry::GeometryMode_Family4;                   // G_GEOMETRYMODE
  t[0xDA] = geometry::MatrixOrYuvBlock_Family4;               // G_MTX, or the YUV block
  t[0xDB] = geometry::MoveWord_Family4;                       // G_MOVEWORD
  t[0xDC] = geometry::MoveMemoryOrObjectMatrix_Family4;       // G_MOVEMEM
  t[0xDE] = DisplayListCommand;                               // G_DL
  t[0xDF] = EndDisplayListCommand;                            // G_ENDDL
  t[0xE1] = RecordBranchAddress;                              // G_RDPHALF_1
  t[0xE2] = geometry::SetOtherModeL_Family4;                  // G_SETOTHERMODE_L
  t[0xE3] = geometry::SetOtherModeH_Family4;                  // G_SETOTHERMODE_H
  // Its G_MOVEMEM index 0 moves no full object record; family 2's does.
  family.traits.IgnoresFullObjectMove = true;
}

}  // namespace kova::dlist
