// Texture cache: the current tile's texels as an OpenGL texture.
#pragma once

#include <cstdint>

namespace kova {

// Binds the current tile's texture as TexMode asks; 1 when one is bound.
// Sets CoordDivisorS, CoordDivisorT, CoordTileS and CoordTileT.
int32_t BindTileTexture();

}  // namespace kova
