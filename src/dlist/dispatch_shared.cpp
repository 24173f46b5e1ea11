#include "dlist/dispatch.h"
#include "framebuffer/color_image.h"

namespace kova {

void EmptyCommand() {}

void FillShared(DispatchTable &t) {
  t.fill(EmptyCommand);
  // 0xC0-0xFF: the rasteriser commands, one handler per opcode in every
  // family. Opcodes without a handler (G_NOOP 0xC0, the RDP triangles
  // 0xC8-0xCF, the syncs) do nothing.
  t[0xFF] = SetColorImage;  // G_SETCIMG
}

void FlushBeforeOtherThan(FamilyTable &family, std::initializer_list<uint8_t> triangleOpcodes) {
  family.FlushWhenQueued.fill(true);
  for (uint8_t opcode : triangleOpcodes) family.FlushWhenQueued[opcode] = false;
}

void FlushBeforeEvery(FamilyTable &family) { family.FlushWhenQueued.fill(true); }

}  // namespace kova
