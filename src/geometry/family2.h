// Family 2's own commands: triangles whose entries are given times five, and
// the list call that carries a command count.
#pragma once

namespace kova::geometry {

// family2.cpp

void Triangle1_Family2();  // G_TRI1 0xBF: index bytes divided by five
void Triangle2_Family2();  // G_TRI2 0xB1
void Quad_Family2();       // G_QUAD 0xB5: two triangles sharing an edge
void CallListWithCount();  // 0xD5: a call; the count is not acted on

}  // namespace kova::geometry
