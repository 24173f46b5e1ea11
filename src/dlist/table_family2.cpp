// Family 2: the family-0 layout with indices times five, family-4 commands at
// 0xD5-0xE3.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family0.h"
#include "geometry/family1.h"
#include "geometry/family2.h"
#include "geometry/family4.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily2(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x00 G_SPNOOP, 0x02, 0x08, 0xB2-0xB4 (the RDP half words), 0xBE G_CULLDL,
  // 0xD6, 0xDD and 0xE0 stay empty.
  t[0x01] = geometry::MatrixCommand_Family0;                  // G_MTX
  t[0x03] = geometry::MoveMemory_Family2;                     // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family2;                   // G_VTX
  t[0x05] = geometry::LoadObjectMatrix;                       // G_OBJ_MATRIX
  t[0x06] = DisplayListCommand;                               // G_DL
  t[0x07] = geometry::SetVertexColorBase;                     // vertex colour base
  t[0x09] = geometry::SpriteOutline_Family0;                  // G_SPRITE2D_BASE
  t[0xB1] = {geometry::Triangle2_Family2, kTriangleCommand};  // G_TRI2
  t[0xB5] = {geometry::Quad_Family2, kTriangleCommand};       // G_QUAD
  t[0xB6] = geometry::ClearGeometryMode;                      // G_CLEARGEOMETRYMODE
  t[0xB7] = geometry::SetGeometryMode;                        // G_SETGEOMETRYMODE
  t[0xB8] = EndDisplayListCommand;                            // G_ENDDL
  t[0xB9] = geometry::SetOtherModeL_Family0;                  // G_SETOTHERMODE_L
  t[0xBA] = geometry::SetOtherModeH_Family1;                  // G_SETOTHERMODE_H
  t[0xBB] = texture::TextureCommand;                          // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family0;                       // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_Family0;                      // G_POPMTX
  t[0xBF] = {geometry::Triangle1_Family2, kTriangleCommand};  // G_TRI1
  t[0xD5] = geometry::CallListWithCount;                      // call list with count
  t[0xD7] = texture::TextureCommand;                          // G_TEXTURE
  t[0xD8] = geometry::PopMatrix_Family4;                      // G_POPMTX
  t[0xD9] = geometry::GeometryMode_Family4;                   // G_GEOMETRYMODE
  t[0xDA] = geometry::MatrixOrYuvBlock_Family4;               // G_MTX, or the YUV block
  t[0xDB] = geometry::MoveWord_Family4;                       // G_MOVEWORD
  t[0xDC] = geometry::MoveMemoryOrObjectMatrix_Family4;       // G_MOVEMEM, object matrix at 0 and 2
  t[0xDE] = DisplayListCommand;                               // G_DL
  t[0xDF] = EndDisplayListCommand;                            // G_ENDDL
  t[0xE1] = RecordBranchAddress;                              // G_RDPHALF_1: recorded, never used
  t[0xE2] = geometry::SetOtherModeL_Family4;                  // G_SETOTHERMODE_L
  t[0xE3] = geometry::SetOtherModeH_Family4;                  // G_SETOTHERMODE_H
}

}  // namespace kova::dlist
