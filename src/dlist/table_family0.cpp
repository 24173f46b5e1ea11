// Family 0: sixteen vertex slots, indices times ten, the F3D command layout.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily0(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x06] = DisplayListCommand;                      // G_DL
  t[0xB8] = EndDisplayListCommand;                   // G_ENDDL
  t[0xBB] = TextureCommand;                          // G_TEXTURE
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});  // G_TRI2/G_TRI4, G_LINE3D, G_TRI1
}

}  // namespace kova
