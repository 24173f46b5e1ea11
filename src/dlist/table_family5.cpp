// Family 5: the family-0 layout with colour-indexed vertices and four-triangle
// commands.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family0.h"
#include "geometry/family1.h"
#include "geometry/family5.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily5(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x00 G_SPNOOP, the spares 0x02, 0x05, 0x08, 0x09, 0xB2-0xB5 and 0xBE,
  // 0xBF stay empty. The spares 0xB5 and 0xBF keep the batch, as the
  // triangle commands of family 0's layout there do.
  t[0x01] = geometry::MatrixCommand_Family5;                  // G_MTX, four-bit parameter
  t[0x03] = geometry::MoveMemory_Family5;                     // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family5;                   // G_VTX, colour-indexed
  t[0x06] = DisplayListCommand;                               // G_DL
  t[0x07] = geometry::SetVertexColorBase;                     // vertex colour base
  t[0xB1] = {geometry::Triangle4_Family5, kTriangleCommand};  // G_TRI4
  t[0xB5] = {EmptyCommand, kTriangleCommand};                 // spare
  t[0xB6] = geometry::ClearGeometryMode;                      // G_CLEARGEOMETRYMODE
  t[0xB7] = geometry::SetGeometryMode;                        // G_SETGEOMETRYMODE
  t[0xB8] = EndDisplayListCommand;                            // G_ENDDL
  t[0xB9] = geometry::SetOtherModeL_Family5;                  // G_SETOTHERMODE_L
  t[0xBA] = geometry::SetOtherModeH_Family1;                  // G_SETOTHERMODE_H: the field only
  t[0xBB] = texture::TextureCommand;                          // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family0;                       // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_Family5;                      // G_POPMTX, whatever w1
  t[0xBF] = {EmptyCommand, kTriangleCommand};                 // spare
  // G_TRI4 generates texture coordinates per triangle corner.
  family.traits.GeneratedCoordsPerTriangle = true;
  // Its games draw effects from the frame they are drawing.
  family.traits.SamplesFrameAsTexture = true;
}

}  // namespace kova::dlist
