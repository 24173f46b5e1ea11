// Texture objects and their uploads: into the texture bound on the one
// texture unit in use.
#include "backend/backend.h"
#include "backend/gl_extensions.h"

namespace kova::backend {

GLuint CreateTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  return texture;
}

// These settings belong to the texture object, not to the unit, so the texture they are meant for
// must be bound first.
void SetTextureSampling(const TextureSampling &sampling) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampling.wrapS);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampling.wrapT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling.minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.magFilter);
}

// Gives the bound texture new storage for level 0. With null pixels the storage is made but its
// contents are undefined.
void StoreTexture(const TextureImage &image) {
  glTexImage2D(GL_TEXTURE_2D, 0, image.internalFormat, image.width, image.height, 0, image.format,
               image.type, image.pixels);
}

// Overwrites from the top-left texel and keeps the storage, which must already be at least this
// large, or GL reports an error and changes nothing.
void ReplaceTexture(const TextureImage &image) {
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, image.format, image.type,
                  image.pixels);
}

bool TakesTextureSize(uint32_t width, uint32_t height) {
  return gl::NonPowerOfTwoTextures && width != 0 && height != 0 &&
         width <= static_cast<uint32_t>(gl::MaxTextureSize) &&
         height <= static_cast<uint32_t>(gl::MaxTextureSize);
}

// Each glGetError call takes one pending error: with two pending and a count of 8 it is called
// three times. The count bounds the loop where the driver goes on reporting errors, as it may
// without a current context.
void ClearErrors(int32_t count) {
  for (int32_t i = 0; i < count && glGetError() != GL_NO_ERROR; ++i) {
  }
}

void SetDrawBuffer(GLenum buffer) { glDrawBuffer(buffer); }

void SetReadBuffer(GLenum buffer) { glReadBuffer(buffer); }

}  // namespace kova::backend
