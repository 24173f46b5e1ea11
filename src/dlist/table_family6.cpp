// Family 6: matrix slots, ten-byte vertices and triangle lists carrying their
// own texture coordinates.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily6(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x06] = DisplayListCommand;     // G_DL
  t[0xB8] = EndDisplayListCommand;  // G_ENDDL
  t[0xBB] = TextureCommand;         // G_TEXTURE
  // Each triangle command draws on its own before the next command runs.
  FlushBeforeEvery(family);
}

}  // namespace kova
