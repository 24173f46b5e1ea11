// Family 1's own commands: triangles and quadrangles whose entries are given
// doubled, and the other-mode word without the depth-write update. Families
// 2 and 3 reuse several of them.
#pragma once

namespace kova::geometry {

// family1.cpp

void Triangle1_Family1();      // G_TRI1 0xBF: index bytes halved
void Triangle2_Family1();      // G_TRI2 0xB1
void Quad_Family1();           // G_QUAD 0xB5: two triangles sharing an edge
void SetOtherModeH_Family1();  // G_SETOTHERMODE_H 0xBA: the field only

}  // namespace kova::geometry
