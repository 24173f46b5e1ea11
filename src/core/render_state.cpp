#include "core/render_state.h"

#include <memory>

namespace kova {

RenderState rs;

void ResetRenderState() {
  // In place: the record is too large for a temporary on the stack.
  std::destroy_at(&rs);
  std::construct_at(&rs);
}

}  // namespace kova
