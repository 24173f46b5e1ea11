// The OpenGL objects the plugin makes: render targets, background
// textures, the kept picture and the texture cache's textures. Their names
// are the driver's and live only as long as its context.
#include <algorithm>

#include "backend/backend.h"
#include "backend/gl_extensions.h"

namespace kova::backend {

namespace {

// Texture names handed to one delete call at cartridge close.
constexpr uint32_t kDeleteBatch = 1024;
// GL errors cleared after such a delete: a name the context no longer knows
// raises one, and without a context the query may never come back clean.
constexpr int32_t kDeleteErrors = 8;

GlObjects glObjects;

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kColorImageSlots; }

// Storage of a target texture at the given size; it stays bound.
void SizeTargetTexture(GLuint texture, bool depth, int32_t width, int32_t height) {
  BindTexture(texture);
  if (depth) {
    StoreTexture({GL_DEPTH_COMPONENT, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr});
  } else {
    StoreTexture({GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr});
  }
}

GLuint CreateTargetTexture(bool depth, int32_t width, int32_t height) {
  const GLuint texture = CreateTexture();
  SizeTargetTexture(texture, depth, width, height);
  const GLint filter = depth ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  BindTexture(0);
  return texture;
}

GLuint &CachedName(uint32_t link) {
  std::vector<GLuint> &names = glObjects.cachedTextures;
  if (names.size() < link) names.resize(link, 0);
  return names[link - 1];
}

void DeleteAndClear(const GLuint *names, uint32_t count) {
  DeleteTextures(static_cast<GLsizei>(count), names);
  ClearErrors(kDeleteErrors);
}

}  // namespace

const GlObjects &Objects() { return glObjects; }

void ForgetObjects() { glObjects = {}; }

bool CreateTarget(int32_t slot, int32_t width, int32_t height) {
  if (!ValidSlot(slot)) return false;
  GLuint framebuffer = 0;
  gl::GenFramebuffers(1, &framebuffer);
  const GLuint color = CreateTargetTexture(false, width, height);
  const GLuint depth = CreateTargetTexture(true, width, height);
  if (!AttachTarget(framebuffer, color, depth)) return false;
  glObjects.targets[slot] = {framebuffer, color, depth};
  return true;
}

void SizeTarget(int32_t slot, int32_t width, int32_t height) {
  if (!ValidSlot(slot)) return;
  const TargetObjects &target = glObjects.targets[slot];
  SizeTargetTexture(target.color, false, width, height);
  SizeTargetTexture(target.depth, true, width, height);
}

bool HasTarget(int32_t slot) { return ValidSlot(slot) && glObjects.targets[slot].framebuffer != 0; }

void ForgetTargets() {
  for (TargetObjects &target : glObjects.targets) target.framebuffer = 0;
}

void SelectTarget(int32_t slot) {
  if (ValidSlot(slot)) SelectFramebuffer(glObjects.targets[slot].framebuffer);
}

void BindTargetColor(int32_t slot) {
  if (ValidSlot(slot)) BindTexture(glObjects.targets[slot].color);
}

bool CopyTarget(int32_t slot, const Box4 &from, const Box4 &to) {
  return ValidSlot(slot) && CopyFramebuffer(glObjects.targets[slot].framebuffer, from, to);
}

void BindBackground(int32_t slot, bool create, bool changed, const TextureImage &image) {
  if (!ValidSlot(slot)) return;
  GLuint &name = glObjects.backgrounds[slot];
  if (create) {
    name = CreateTexture();
    BindTexture(name);
    StoreTexture(image);
    return;
  }
  BindTexture(name);
  if (changed) ReplaceTexture(image);
}

bool SelectKeptPicture(int32_t width, int32_t height) {
  KeptPictureObjects &kept = glObjects.kept;
  if (kept.texture == 0) {
    kept.texture = CreateTexture();
    kept.width = kept.height = 0;
  }
  if (kept.width != width || kept.height != height) {
    BindTexture(kept.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    StoreTexture({GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr});
    kept.width = width;
    kept.height = height;
  }
  if (kept.framebuffer == 0) gl::GenFramebuffers(1, &kept.framebuffer);
  return kept.framebuffer != 0 && AttachTarget(kept.framebuffer, kept.texture, 0);
}

bool HasKeptPicture() { return glObjects.kept.texture != 0; }

void ReadKeptPicture(void *pixels) {
  const GLuint texture = BoundTexture();
  SetPackAlignment(1);
  GetTexImage(glObjects.kept.texture, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  // Back to OpenGL's own, which the other read-backs set themselves.
  SetPackAlignment(4);
  BindTexture(texture);
}

void CreateCachedTexture(uint32_t link) {
  if (link == 0) return;
  GLuint &name = CachedName(link);
  name = CreateTexture();
  BindTexture(name);
}

void BindCachedTexture(uint32_t link) {
  // Every bind of a hit: the entry's texture was made when it was added.
  const std::vector<GLuint> &names = glObjects.cachedTextures;
  if (link - 1 < names.size()) BindTexture(names[link - 1]);
}

void DeleteCachedTexture(uint32_t link) {
  if (link == 0) return;
  GLuint &name = CachedName(link);
  DeleteTextures(1, &name);
  name = 0;
}

void DeleteCachedTextures() {
  const std::vector<GLuint> &names = glObjects.cachedTextures;
  for (size_t first = 0; first < names.size(); first += kDeleteBatch) {
    const uint32_t count =
        static_cast<uint32_t>(std::min<size_t>(kDeleteBatch, names.size() - first));
    DeleteAndClear(names.data() + first, count);
  }
  ForgetCachedTextures();
}

void ForgetCachedTextures() { std::vector<GLuint>().swap(glObjects.cachedTextures); }

}  // namespace kova::backend
