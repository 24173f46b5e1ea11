#include "dlist/dispatch.h"
#include "pixel/combiner.h"
#include "texture/tiles.h"

namespace kova {

void EmptyCommand() {}

void FillShared(DispatchTable &t) {
  t.fill(EmptyCommand);
  // 0xC0-0xFF: the rasteriser commands, one handler per opcode in every
  // family. Opcodes without a handler (G_NOOP 0xC0, the RDP triangles
  // 0xC8-0xCF, the syncs) do nothing.
  t[0xF0] = LoadTlutCommand;     // G_LOADTLUT
  t[0xF2] = SetTileSizeCommand;  // G_SETTILESIZE
  t[0xF3] = LoadBlockCommand;    // G_LOADBLOCK
  t[0xF4] = LoadTileCommand;     // G_LOADTILE
  t[0xF5] = SetTileCommand;      // G_SETTILE
  t[0xFC] = SetCombine;          // G_SETCOMBINE
}

void FlushBeforeOtherThan(FamilyTable &family, std::initializer_list<uint8_t> triangleOpcodes) {
  family.FlushWhenQueued.fill(true);
  for (uint8_t opcode : triangleOpcodes) family.FlushWhenQueued[opcode] = false;
}

void FlushBeforeEvery(FamilyTable &family) { family.FlushWhenQueued.fill(true); }

}  // namespace kova
