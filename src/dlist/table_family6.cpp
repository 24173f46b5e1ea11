// Family 6: matrix slots, ten-byte vertices and triangle lists carrying their
// own texture coordinates.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily6(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x03] = geometry::MoveMemory_Family5;  // G_MOVEMEM
  t[0x06] = DisplayListCommand;            // G_DL
  t[0x06] = DisplayListCommand;            // G_DL
  t[0xB8] = EndDisplayListCommand;         // G_ENDDL
  t[0xB8] = EndDisplayListCommand;         // G_ENDDL
  t[0xBB] = TextureCommand;                // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family6;    // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_Always;    // G_POPMTX
  // Each triangle command draws on its own before the next command runs.
  FlushBeforeEvery(family);
}

}  // namespace kova
