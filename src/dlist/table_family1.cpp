// Family 1: family 0 extended with halved indices up to 127, quads, vertex
// patches and the branch to a recorded list address.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family0.h"
#include "geometry/family1.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily1(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x00 G_SPNOOP, 0x02, 0x05, 0x08, 0x0A-0xAE, 0xB3 G_RDPHALF_2 and 0xBE
  // G_CULLDL stay empty.
  t[0x01] = geometry::MatrixCommand_Family0;                  // G_MTX
  t[0x03] = geometry::MoveMemory_Family1;                     // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family1;                   // G_VTX
  t[0x06] = DisplayListCommand;                               // G_DL
  t[0x07] = geometry::SetVertexColorBase;                     // vertex colour base
  t[0x09] = geometry::SpriteOutline_Family0;                  // G_SPRITE2D_BASE
  t[0xAF] = geometry::LoadMicrocode;                          // G_LOAD_UCODE
  t[0xB0] = BranchZCommand;                                   // G_BRANCH_Z
  t[0xB1] = {geometry::Triangle2_Family1, kTriangleCommand};  // G_TRI2
  t[0xB2] = geometry::ModifyVertex_Family1;                   // G_MODIFYVTX
  t[0xB4] = RecordBranchAddress;                              // G_RDPHALF_1
  t[0xB5] = {geometry::Quad_Family1, kTriangleCommand};       // G_QUAD
  t[0xB6] = geometry::ClearGeometryMode;                      // G_CLEARGEOMETRYMODE
  t[0xB7] = geometry::SetGeometryMode;                        // G_SETGEOMETRYMODE
  t[0xB8] = EndDisplayListCommand;                            // G_ENDDL
  t[0xB9] = geometry::SetOtherModeL_Family0;                  // G_SETOTHERMODE_L
  t[0xBA] = geometry::SetOtherModeH_Family1;                  // G_SETOTHERMODE_H
  t[0xBB] = texture::TextureCommand;                          // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family1;                       // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_Family0;                      // G_POPMTX
  t[0xBF] = {geometry::Triangle1_Family1, kTriangleCommand};  // G_TRI1
  t[0xDF] = EndDisplayListCommand;                            // G_ENDDL
}

}  // namespace kova::dlist
