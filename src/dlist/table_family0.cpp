// Family 0: sixteen vertex slots, indices times ten, the F3D command layout.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily0(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x01] = geometry::MatrixCommand_F3D;             // G_MTX
  t[0x03] = geometry::MoveMemory_Family0;            // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family0;          // G_VTX
  t[0x06] = DisplayListCommand;                      // G_DL
  t[0x07] = geometry::SetVertexColorBase;            // vertex colour base
  t[0xB8] = EndDisplayListCommand;                   // G_ENDDL
  t[0xBB] = TextureCommand;                          // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family0;              // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_WhenZero;            // G_POPMTX
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});  // G_TRI2/G_TRI4, G_LINE3D, G_TRI1
}

}  // namespace kova
