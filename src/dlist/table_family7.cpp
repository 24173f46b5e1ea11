// Family 7: the later layout with separate modelview and projection
// transforms and four-triangle opcodes 0x10-0x1F.
#include "dlist/dispatch.h"
#include "dlist/engine.h"
#include "geometry/family4.h"
#include "geometry/family7.h"
#include "geometry/matrix.h"
#include "geometry/vertex.h"
#include "texture/tiles.h"

namespace kova::dlist {

void FillFamily7(FamilyRows &family) {
  CommandRows &t = family.rows;
  // 0x02 UC7_MODIFYVTX, 0x03 UC7_CULLDL, 0x08 UC7_LINE_3D and 0x0A
  // UC7_FULLSCREEN are accepted and do nothing, as do 0xD3-0xD6, 0xDD, 0xE0.
  t[0x01] = geometry::LoadVertices_Family7;                   // UC7_LOADVTX
  t[0x04] = BranchZCommand;                                   // UC7_BRANCHZ
  t[0x05] = {geometry::Triangle1_Family4, kTriangleCommand};  // UC7_TRI1
  t[0x06] = {geometry::Triangle2_Family4, kTriangleCommand};  // UC7_TRI2
  t[0x07] = {geometry::Triangle2_Family4, kTriangleCommand};  // UC7_QUAD
  for (uint32_t opcode = 0x10; opcode <= 0x1F; ++opcode) {
    t[opcode] = {geometry::FourTriangles_Family7, kTriangleCommand};  // four triangles
  }
  t[0xD7] = texture::TextureCommand_Family7;  // UC7_TEXTURE
  t[0xD8] = geometry::PopMatrix_Family4;      // UC7_POPMATRIX
  t[0xD9] = geometry::GeometryMode_Family7;   // UC7_SETGEOMETRYMODE
  t[0xDA] = geometry::MatrixCommand_Family7;  // UC7_LOADMTX
  t[0xDB] = geometry::MoveWord_Family7;       // UC7_MOVEWORD
  t[0xDC] = geometry::MoveMemory_Family7;     // UC7_MOVEMEM
  t[0xDE] = DisplayListCommand;               // UC7_DISPLAYLIST
  t[0xDF] = EndDisplayListCommand;            // G_ENDDL
  t[0xE1] = RecordBranchAddress;              // G_RDPHALF_1
  t[0xE2] = geometry::SetOtherModeL_Family7;  // G_SETOTHERMODE_L
  t[0xE3] = geometry::SetOtherModeH_Family4;  // G_SETOTHERMODE_H
  // Each triangle command draws on its own before the next command runs.
  family.FlushRoles = kFlushBeforeEvery;
}

}  // namespace kova::dlist
