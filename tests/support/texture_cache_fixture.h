// Texture-cache tests on the real headless context: tiles set up straight in
// the texture state, and the texture OpenGL has bound read back.
#pragma once

#include <vector>

#include "core/gl.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "gl_fixture.h"
#include "plugin_reset.h"
#include "texture/cache.h"
#include "texture_fixture.h"

namespace kova::test {

class TextureCacheTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    ResetPlugin();
  }
  void TearDown() override {
    texture::FreeTextures();
    GlTest::TearDown();
  }

  // A 32-bit RGBA tile of width x height texels at Tmem word tmem, filled
  // with Pattern(index, i) for texel i.
  static TileDescriptor &Rgba32Tile(uint32_t index, uint32_t width, uint32_t height,
                                    uint32_t tmem = 0) {
    TileDescriptor &tile = rs.textures.Tiles[index];
    tile.format = 0;
    tile.size = 3;
    tile.width = width;
    tile.height = height;
    tile.line = width * 4;
    tile.tmem = tmem;
    for (uint32_t i = 0; i < width * height; ++i) {
      const Texel texel = Pattern(index, i);
      uint8_t *bytes = &rs.textures.Tmem[(8 * tmem + 4 * i) & (kTmemSize - 1)];
      bytes[0] = texel.r;
      bytes[1] = texel.g;
      bytes[2] = texel.b;
      bytes[3] = texel.a;
    }
    return tile;
  }
  // An I 8 tile of width x height texels, one byte each, at Tmem word 0.
  static TileDescriptor &I8Tile(uint32_t index, uint32_t width, uint32_t height) {
    TileDescriptor &tile = rs.textures.Tiles[index];
    tile.format = 4;
    tile.size = 1;
    tile.width = width;
    tile.height = height;
    tile.line = width;
    return tile;
  }
  static Texel Pattern(uint32_t index, uint32_t i) {
    return {static_cast<uint8_t>(i * 7 + 1 + index * 50), static_cast<uint8_t>(i * 13 + 2),
            static_cast<uint8_t>(i * 29 + 3), static_cast<uint8_t>(i * 31 + 4 + index * 20)};
  }

  // Binds with the given TexMode, as the draws do.
  static int32_t Bind(uint32_t texMode) {
    rs.textures.TexMode = texMode;
    const int32_t result = texture::BindTileTexture();
    rs.textures.TexMode = 0;
    return result;
  }

  static GLuint BoundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
  }
  struct Size {
    GLint width, height;
  };
  static Size BoundSize() {
    Size size = {};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    return size;
  }
  static std::vector<Texel> BoundTexels() {
    const Size size = BoundSize();
    std::vector<Texel> texels(static_cast<size_t>(size.width) * size.height);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }
  static GLint BoundParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
  }
  static size_t EntryCount() { return rt.textures.cache.Entries.size(); }
};

}  // namespace kova::test
