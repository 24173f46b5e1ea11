// Family 8: the later layout for vertices, matrices and words, with a second
// entry for most opcodes in 0xB1-0xBC.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "texture/tiles.h"

namespace kova {

void FillFamily8(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x06] = DisplayListCommand;     // G_DL
  t[0xDE] = DisplayListCommand;     // G_DL
  t[0xB8] = EndDisplayListCommand;  // G_ENDDL
  t[0xDF] = EndDisplayListCommand;  // G_ENDDL
  t[0xD7] = TextureCommand;         // G_TEXTURE
  // Queued triangles are not drawn before other commands in this family,
  // only once more than 200 indices are queued.
  family.FlushWhenQueued.fill(false);
}

}  // namespace kova
