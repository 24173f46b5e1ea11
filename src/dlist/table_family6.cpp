// Family 6: matrix slots, ten-byte vertices and triangle lists carrying their
// own texture coordinates.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family0.h"
#include "geometry/family1.h"
#include "geometry/family5.h"
#include "geometry/family6.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily6(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x00 G_SPNOOP, the spares 0x02, 0x08, 0x09, 0xB2-0xB5 and 0xBE stay empty.
  t[0x01] = geometry::MatrixCommand_Family6;                     // G_MTX: a matrix into a slot
  t[0x03] = geometry::MoveMemory_Family5;                        // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family6;                      // G_VTX
  t[0x05] = {geometry::TriangleList_Family6, kTriangleCommand};  // triangle list
  t[0x06] = DisplayListCommand;                                  // G_DL
  t[0x07] = geometry::RunInlineCommands_Family6;                 // run inline commands
  t[0xB1] = {geometry::TriangleList_Family6, kTriangleCommand};  // triangle list
  t[0xB6] = geometry::ClearGeometryMode_Family6;                 // G_CLEARGEOMETRYMODE
  t[0xB7] = geometry::SetGeometryMode_Family6;                   // G_SETGEOMETRYMODE
  t[0xB8] = EndDisplayListCommand;                               // G_ENDDL
  t[0xB9] = geometry::SetOtherModeL_Family0;                     // G_SETOTHERMODE_L
  t[0xBA] = geometry::SetOtherModeH_Family1;                     // G_SETOTHERMODE_H: the field only
  t[0xBB] = texture::TextureCommand;                             // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family6;                          // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_Family5;                         // G_POPMTX, whatever w1
  t[0xBF] = geometry::SetOffsets_Family6;                        // matrix and vertex bases
  // Each triangle command draws on its own before the next command runs.
  family.FlushRoles = kFlushBeforeEvery;
  // The triangle lists carry s and t for each corner.
  family.traits.TrianglesCarryCoords = true;
  // Its rectangles are laid out for a screen as tall as it is wide.
  family.traits.SqueezesRectangles = true;
}

}  // namespace kova::dlist
