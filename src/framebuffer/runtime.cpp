/*
 * Gives the framebuffer runtime object, declared extern in its header, its single definition.
 */
#include "framebuffer/runtime.h"

namespace kova::framebuffer {

FramebufferRuntime runtime;

}  // namespace kova::framebuffer
