// Family 0: sixteen vertex slots, indices times ten, the F3D command layout.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family0.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily0(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x00 G_SPNOOP, 0x02, 0x05, 0x08, 0x0A-0xB0, 0xB2-0xB4 (the RDP half
  // words) and 0xBE G_CULLDL stay empty.
  t[0x01] = geometry::MatrixCommand_Family0;                     // G_MTX
  t[0x03] = geometry::MoveMemory_Family0;                        // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family0;                      // G_VTX
  t[0x06] = DisplayListCommand;                                  // G_DL
  t[0x07] = geometry::SetVertexColorBase;                        // vertex colour base
  t[0x09] = geometry::SpriteOutline_Family0;                     // G_SPRITE2D_BASE
  t[0xB1] = {geometry::Triangle2Or4_Family0, kTriangleCommand};  // G_TRI2 / G_TRI4
  // G_LINE3D draws at once, but keeps the batch as the triangle commands do.
  t[0xB5] = {geometry::Line3D_Family0, kTriangleCommand};
  t[0xB6] = geometry::ClearGeometryMode;                      // G_CLEARGEOMETRYMODE
  t[0xB7] = geometry::SetGeometryMode;                        // G_SETGEOMETRYMODE
  t[0xB8] = EndDisplayListCommand;                            // G_ENDDL
  t[0xB9] = geometry::SetOtherModeL_Family0;                  // G_SETOTHERMODE_L
  t[0xBA] = geometry::SetOtherModeH_Family0;                  // G_SETOTHERMODE_H
  t[0xBB] = texture::TextureCommand;                          // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family0;                       // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_Family0;                      // G_POPMTX
  t[0xBF] = {geometry::Triangle1_Family0, kTriangleCommand};  // G_TRI1
}

}  // namespace kova::dlist
