// Family 7: the later layout with separate modelview and projection
// transforms and four-triangle opcodes 0x10-0x1F.
#include "dlist/dispatch.h"
#include "dlist/engine.h"

namespace kova {

void FillFamily7(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0xDE] = DisplayListCommand;     // UC7_DISPLAYLIST
  t[0xDF] = EndDisplayListCommand;  // G_ENDDL
  // Each triangle command draws on its own before the next command runs.
  FlushBeforeEvery(family);
}

}  // namespace kova
