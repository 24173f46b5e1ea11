// Family 8: the later layout for vertices, matrices, words and memory, with
// family 0's geometry-mode commands and a second entry for most opcodes in
// 0xB1-0xBC. No two-dimensional commands.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family0.h"
#include "geometry/family4.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily8(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x00 G_SPNOOP, 0x03, 0x08, 0x0A, 0xD3-0xD6, 0xDD and 0xE0 stay empty.
  t[0x01] = {geometry::LoadVertices_Family4, kRewritesQueued};  // G_VTX
  t[0x02] = {geometry::ModifyVertex_Family1, kRewritesQueued};  // G_MODIFYVTX: s and t as given
  t[0x04] = {geometry::LoadVertices_Family4, kRewritesQueued};  // G_VTX
  t[0x05] = {geometry::Triangle1_Family4, kTriangleCommand};    // G_TRI1
  t[0x06] = DisplayListCommand;                                 // G_DL
  t[0x07] = {geometry::Triangle2_Family4, kTriangleCommand};    // G_TRI2
  t[0xB1] = {geometry::Triangle2_Family4, kTriangleCommand};    // G_TRI2
  t[0xB6] = geometry::ClearGeometryMode;                        // G_CLEARGEOMETRYMODE
  t[0xB7] = geometry::SetGeometryMode;                          // G_SETGEOMETRYMODE
  t[0xB8] = EndDisplayListCommand;                              // G_ENDDL
  t[0xB9] = geometry::SetOtherModeL_Family4;                    // G_SETOTHERMODE_L
  t[0xBA] = geometry::SetOtherModeH_Family4;                    // G_SETOTHERMODE_H
  t[0xBC] = geometry::MoveWord_Family8;                         // G_MOVEWORD
  t[0xD7] = texture::TextureCommand;                            // G_TEXTURE
  t[0xD8] = geometry::PopMatrix_Family4;                        // G_POPMTX
  t[0xD9] = geometry::SetGeometryMode;                          // G_SETGEOMETRYMODE: only sets bits
  t[0xDA] = geometry::MatrixCommand_Family4;  // G_MTX; the bare opcode word does nothing
  t[0xDB] = geometry::MoveWord_Family8;       // G_MOVEWORD
  t[0xDC] = geometry::MoveMemory_Family4;     // G_MOVEMEM
  t[0xDE] = DisplayListCommand;               // G_DL
  t[0xDF] = EndDisplayListCommand;            // G_ENDDL
  t[0xE1] = RecordBranchAddress;              // G_RDPHALF_1: recorded, never used
  t[0xE2] = geometry::SetOtherModeL_Family4;  // G_SETOTHERMODE_L
  t[0xE3] = geometry::SetOtherModeH_Family4;  // G_SETOTHERMODE_H
  // Queued triangles are drawn together across other commands, until more
  // than kFlushThreshold indices are queued; but not past a command that
  // rewrites the vertex entries they name or leaves the colour image they
  // belong to (G_SETCIMG, shared).
  family.FlushRoles = kFlushBeforeRewrites;
}

}  // namespace kova::dlist
