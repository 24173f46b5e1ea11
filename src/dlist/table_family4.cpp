// Family 4: the later command layout, geometry commands at 0x01-0x07 and
// 0xD3-0xE3, indices doubled.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily4(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0xDE] = DisplayListCommand;                      // G_DL
  t[0xDF] = EndDisplayListCommand;                   // G_ENDDL
  t[0xD7] = TextureCommand;                          // G_TEXTURE
  FlushBeforeOtherThan(family, {0x05, 0x06, 0x07});  // G_TRI1, G_TRI2, G_QUAD
}

}  // namespace kova
