// Colour images and the render targets that mirror them.
#pragma once

#include <cstdint>

namespace kova {

struct FramebufferState {};

}  // namespace kova
