// Family 8: the later layout for vertices, matrices and words, with a second
// entry for most opcodes in 0xB1-0xBC.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily8(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x01] = geometry::LoadVertices_Later;    // G_VTX
  t[0x02] = geometry::ModifyVertex_Family1;  // G_MODIFYVTX
  t[0x04] = geometry::LoadVertices_Later;    // G_VTX
  t[0x06] = DisplayListCommand;              // G_DL
  t[0x06] = DisplayListCommand;              // G_DL
  t[0xB8] = EndDisplayListCommand;           // G_ENDDL
  t[0xB8] = EndDisplayListCommand;           // G_ENDDL
  t[0xBC] = geometry::MoveWord_Family8;      // G_MOVEWORD
  t[0xD7] = TextureCommand;                  // G_TEXTURE
  t[0xD8] = geometry::PopMatrix_When64;      // G_POPMTX
  t[0xDA] = geometry::MatrixCommand_Later;   // G_MTX
  t[0xDB] = geometry::MoveWord_Family8;      // G_MOVEWORD
  t[0xDC] = geometry::MoveMemory_Later;      // G_MOVEMEM
  t[0xDE] = DisplayListCommand;              // G_DL
  t[0xDE] = DisplayListCommand;              // G_DL
  t[0xDF] = EndDisplayListCommand;           // G_ENDDL
  t[0xDF] = EndDisplayListCommand;           // G_ENDDL
  // Queued triangles are not drawn before other commands in this family,
  // only once more than 200 indices are queued.
  family.FlushWhenQueued.fill(false);
}

}  // namespace kova
