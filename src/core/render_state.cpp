#include "core/render_state.h"

#include <memory>

#include "core/runtime.h"

namespace kova {

RenderState rs;
Runtime rt;

void ResetRenderState() {
  // In place: the records are too large for a temporary on the stack.
  std::destroy_at(&rs);
  std::construct_at(&rs);
  std::destroy_at(&rt);
  std::construct_at(&rt);
}

}  // namespace kova
