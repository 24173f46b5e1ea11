// Family 4: the later command layout, geometry commands at 0x01-0x07 and
// 0xD3-0xE3, indices doubled.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily4(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x01] = geometry::LoadVertices_Later;            // G_VTX
  t[0x02] = geometry::ModifyVertex_Family4;          // G_MODIFYVTX
  t[0xB2] = geometry::ModifyVertex_Family4;          // G_MODIFYVTX
  t[0xD7] = TextureCommand;                          // G_TEXTURE
  t[0xD8] = geometry::PopMatrix_When64;              // G_POPMTX
  t[0xDA] = geometry::MatrixCommand_Later;           // G_MTX
  t[0xDB] = geometry::MoveWord_Later;                // G_MOVEWORD
  t[0xDC] = geometry::MoveMemory_Later;              // G_MOVEMEM
  t[0xDE] = DisplayListCommand;                      // G_DL
  t[0xDF] = EndDisplayListCommand;                   // G_ENDDL
  FlushBeforeOtherThan(family, {0x05, 0x06, 0x07});  // G_TRI1, G_TRI2, G_QUAD
}

}  // namespace kova
