// Family 1: family 0 extended with halved indices up to 127, quads, vertex
// patches and the branch to a recorded list address.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily1(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x01] = geometry::MatrixCommand_F3D;             // G_MTX
  t[0x03] = geometry::MoveMemory_Family1;            // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family1;          // G_VTX
  t[0x06] = DisplayListCommand;                      // G_DL
  t[0x07] = geometry::SetVertexColorBase;            // vertex colour base
  t[0xAF] = geometry::LoadMicrocode;                 // G_LOAD_UCODE
  t[0xB2] = geometry::ModifyVertex_Family1;          // G_MODIFYVTX
  t[0xB8] = EndDisplayListCommand;                   // G_ENDDL
  t[0xBB] = TextureCommand;                          // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family1;              // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_WhenZero;            // G_POPMTX
  t[0xDF] = EndDisplayListCommand;                   // G_ENDDL
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});  // G_TRI2, G_QUAD, G_TRI1
}

}  // namespace kova
