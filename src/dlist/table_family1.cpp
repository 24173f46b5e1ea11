// Family 1: family 0 extended with halved indices up to 127, quads, vertex
// patches and the branch to a recorded list address.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily1(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x06] = DisplayListCommand;                      // G_DL
  t[0xB8] = EndDisplayListCommand;                   // G_ENDDL
  t[0xDF] = EndDisplayListCommand;                   // G_ENDDL
  t[0xBB] = TextureCommand;                          // G_TEXTURE
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});  // G_TRI2, G_QUAD, G_TRI1
}

}  // namespace kova
