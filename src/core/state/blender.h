// Blender, alpha compare and depth state as last applied to OpenGL.
#pragma once

#include <cstdint>

namespace kova {

struct BlenderState {};

}  // namespace kova
