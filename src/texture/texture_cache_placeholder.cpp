// Stands in for the texture cache until it is merged: binds nothing.
#include "core/render_state.h"
#include "texture/texture_cache.h"

namespace kova {

int32_t BindTileTexture() {
  rs.textures.CoordDivisorS = 1.0f;
  rs.textures.CoordDivisorT = 1.0f;
  rs.textures.CoordTileS = 0;
  rs.textures.CoordTileT = 0;
  return 0;
}

}  // namespace kova
