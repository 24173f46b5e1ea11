#include "backend/backend.h"
#include "core/render_state.h"
#include "pixel/blender.h"

namespace kova::pixel {

void ApplyDepthMode(uint32_t v) {
  const bool compare = v & 1;
  const bool update = v & 2;
  backend::SetCapability(kCapDepthTest, compare || update);
  backend::SetDepthMask(update);
  // Update without compare writes every pixel's depth; OpenGL writes depth
  // only with the test enabled, so the test is on and always passes.
  backend::SetDepthFunction(compare ? GL_LEQUAL : GL_ALWAYS);
}

void ApplyOtherModeDepthWrites() {
  const bool writes = (rs.rdp.OtherModeL & kDepthUpdate) || rs.settings.ForceDepth;
  backend::SetDepthMask(writes);
}

void ApplyOtherModeDepth() {
  // ForceDepth stands for depth compare and update whatever the game set:
  // applied beneath the depth mode it would be undone at once.
  ApplyDepthMode(rs.settings.ForceDepth ? 3 : (rs.rdp.OtherModeL >> 4) & 3);
}

}  // namespace kova::pixel
