// Family 3: family 1 without microcode load, branch and vertex patch.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily3(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x06] = DisplayListCommand;                      // G_DL
  t[0xB8] = EndDisplayListCommand;                   // G_ENDDL
  t[0xBB] = TextureCommand;                          // G_TEXTURE
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});  // G_TRI2, G_QUAD, G_TRI1
}

}  // namespace kova
