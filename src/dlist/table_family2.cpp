// Family 2: the family-0 layout with indices times five, family-4 commands at
// 0xD5-0xE3.
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

namespace {

// 0xD5: call list with count. The count in the low half of w0 is not acted on.
void CallListWithCount() { CallList(ResolveSegment(rs.engine.w1)); }

}  // namespace

void FillFamily2(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x06] = DisplayListCommand;     // G_DL
  t[0xB8] = EndDisplayListCommand;  // G_ENDDL
  t[0xD5] = CallListWithCount;
  t[0xDE] = DisplayListCommand;                      // G_DL
  t[0xDF] = EndDisplayListCommand;                   // G_ENDDL
  t[0xBB] = TextureCommand;                          // G_TEXTURE
  t[0xD7] = TextureCommand;                          // G_TEXTURE
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});  // G_TRI2, G_QUAD, G_TRI1
}

}  // namespace kova
