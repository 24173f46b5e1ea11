// The output window, its OpenGL context, display modes and gamma.
#pragma once

#include <cstdint>

namespace kova {

struct OutputState {};

}  // namespace kova
