// Family 2: the family-0 layout with indices times five, family-4 commands at
// 0xD5-0xE3.
#include "core/render_state.h"
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova {

namespace {

// 0xD5: call list with count. The count in the low half of w0 is not acted on.
void CallListWithCount() { CallList(ResolveSegment(rs.engine.w1)); }

}  // namespace

void FillFamily2(FamilyTable &family) {
  DispatchTable &t = family.handlers;
  t[0x01] = geometry::MatrixCommand_F3D;     // G_MTX
  t[0x03] = geometry::MoveMemory_Family2;    // G_MOVEMEM
  t[0x04] = geometry::LoadVertices_Family2;  // G_VTX
  t[0x06] = DisplayListCommand;              // G_DL
  t[0x07] = geometry::SetVertexColorBase;    // vertex colour base
  t[0xB8] = EndDisplayListCommand;           // G_ENDDL
  t[0xBB] = TextureCommand;                  // G_TEXTURE
  t[0xBC] = geometry::MoveWord_Family0;      // G_MOVEWORD
  t[0xBD] = geometry::PopMatrix_WhenZero;    // G_POPMTX
  t[0xD5] = CallListWithCount;
  t[0xD7] = TextureCommand;                          // G_TEXTURE
  t[0xD8] = geometry::PopMatrix_When64;              // G_POPMTX
  t[0xDA] = geometry::MatrixCommand_Later;           // G_MTX
  t[0xDB] = geometry::MoveWord_Later;                // G_MOVEWORD
  t[0xDC] = geometry::MoveMemory_Later;              // G_MOVEMEM
  t[0xDE] = DisplayListCommand;                      // G_DL
  t[0xDF] = EndDisplayListCommand;                   // G_ENDDL
  FlushBeforeOtherThan(family, {0xB1, 0xB5, 0xBF});  // G_TRI2, G_QUAD, G_TRI1
}

}  // namespace kova
