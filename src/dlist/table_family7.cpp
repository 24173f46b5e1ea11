// Family 7: the later layout with separate modelview and projection
// transforms and four-triangle opcodes 0x10-0x1F.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"

namespace kova {

void FillFamily7(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0xD8] = geometry::PopMatrix_When64;       // UC7_POPMATRIX
  t[0xDA] = geometry::MatrixCommand_Family7;  // UC7_LOADMTX
  t[0xDB] = geometry::MoveWord_Family7;       // UC7_MOVEWORD
  t[0xDC] = geometry::MoveMemory_Family7;     // UC7_MOVEMEM
  t[0xDE] = DisplayListCommand;               // UC7_DISPLAYLIST
  t[0xDF] = EndDisplayListCommand;            // G_ENDDL
  // Each triangle command draws on its own before the next command runs.
  FlushBeforeEvery(family);
}

}  // namespace kova
