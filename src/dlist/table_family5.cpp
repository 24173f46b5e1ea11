// Family 5: the family-0 layout with colour-indexed vertices and four-triangle
// commands.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily5(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x06] = DisplayListCommand;     // G_DL
  t[0xB8] = EndDisplayListCommand;  // G_ENDDL
  t[0xBB] = TextureCommand;         // G_TEXTURE
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});
}

}  // namespace kova
