#include <cstdio>
#include <cstring>

#include "backend/backend.h"
#include "backend/gl_extensions.h"
#include "platform/platform.h"

namespace kova::gl {

namespace {

// Writes zeros instead of leaving the names unset, so a caller can tell that nothing was made;
// SelectKeptPicture tests for just that.
void APIENTRY NoGenFramebuffers(GLsizei count, GLuint *names) {
  for (GLsizei i = 0; i < count; ++i) names[i] = 0;
}
void APIENTRY NoBindFramebuffer(GLenum, GLuint) {}
void APIENTRY NoFramebufferTexture(GLenum, GLenum, GLuint, GLint) {}
// Zero differs from kFramebufferComplete, so a check for completeness fails here.
GLenum APIENTRY NoCheckFramebufferStatus(GLenum) { return 0; }
void APIENTRY NoDrawBuffers(GLsizei, const GLenum *) {}
void APIENTRY NoGenerateMipmap(GLenum) {}
void APIENTRY NoDeleteRenderbuffers(GLsizei, const GLuint *) {}

// The context's version is at least major.minor.
bool VersionAtLeast(int wantedMajor, int wantedMinor) {
  const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  // Only the leading numbers count: "4.6.0 something" gives 4 and 6. A string that does not begin
  // with two numbers fails the scan and counts as too old.
  return version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
         (major > wantedMajor || (major == wantedMajor && minor >= wantedMinor));
}

// The extension is named, whole, in the context's list.
bool HasExtension(const char *name) {
  const auto *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  // Null comes back without a context, and also from core profiles, which no longer offer the
  // single list.
  if (extensions == nullptr) return false;
  const size_t length = std::strlen(name);
  // Names are separated by spaces, and one may be part of another. A hit that does not fill a
  // whole word is passed over and the search goes on behind it.
  for (const char *at = std::strstr(extensions, name); at != nullptr;
       at = std::strstr(at + length, name)) {
    const bool starts = at == extensions || at[-1] == ' ';
    if (starts && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

// The entry is written either way, so a failed lookup never leaves an address from an earlier
// context behind.
template <typename Fn>
bool Load(Fn &entry, const char *name, Fn fallback) {
  void *address = platform::GetGlProcAddress(name);
  entry = address != nullptr ? reinterpret_cast<Fn>(address) : fallback;
  return address != nullptr;
}

}  // namespace

GenFramebuffersFn GenFramebuffers = NoGenFramebuffers;
BindFramebufferFn BindFramebuffer = NoBindFramebuffer;
FramebufferTextureFn FramebufferTexture = NoFramebufferTexture;
CheckFramebufferStatusFn CheckFramebufferStatus = NoCheckFramebufferStatus;
DrawBuffersFn DrawBuffers = NoDrawBuffers;
GenerateMipmapFn GenerateMipmap = NoGenerateMipmap;
DeleteRenderbuffersFn DeleteRenderbuffers = NoDeleteRenderbuffers;
CopyImageSubDataFn CopyImageSubData = nullptr;
FogCoordPointerFn FogCoordPointer = nullptr;
bool NonPowerOfTwoTextures = false;
GLint MaxTextureSize = 64;  // the least any context offers
BlitFramebufferFn BlitFramebuffer = nullptr;

bool LoadFramebufferEntryPoints() {
  // The &= does not short-circuit, so the remaining lookups still run after one has failed.
  bool all = true;
  all &= Load(GenFramebuffers, "glGenFramebuffers", NoGenFramebuffers);
  all &= Load(BindFramebuffer, "glBindFramebuffer", NoBindFramebuffer);
  all &= Load(FramebufferTexture, "glFramebufferTexture", NoFramebufferTexture);
  all &= Load(CheckFramebufferStatus, "glCheckFramebufferStatus", NoCheckFramebufferStatus);
  all &= Load(DrawBuffers, "glDrawBuffers", NoDrawBuffers);
  all &= Load(GenerateMipmap, "glGenerateMipmap", NoGenerateMipmap);
  all &= Load(DeleteRenderbuffers, "glDeleteRenderbuffers", NoDeleteRenderbuffers);
  // Whether the context offers these is asked of it first: a name lookup
  // alone does not tell, since some platforms hand out an entry point for
  // every name.
  CopyImageSubData = nullptr;
  if (VersionAtLeast(4, 3) || HasExtension("GL_ARB_copy_image")) {
    Load(CopyImageSubData, "glCopyImageSubData", static_cast<CopyImageSubDataFn>(nullptr));
  }
  BlitFramebuffer = nullptr;
  if (VersionAtLeast(3, 0) || HasExtension("GL_ARB_framebuffer_object")) {
    Load(BlitFramebuffer, "glBlitFramebuffer", static_cast<BlitFramebufferFn>(nullptr));
  }
  // Emptied first, since neither branch may run. The extension's function carries the EXT suffix
  // and is tried only below version 1.4.
  FogCoordPointer = nullptr;
  if (VersionAtLeast(1, 4)) {
    Load(FogCoordPointer, "glFogCoordPointer", static_cast<FogCoordPointerFn>(nullptr));
  } else if (HasExtension("GL_EXT_fog_coord")) {
    Load(FogCoordPointer, "glFogCoordPointerEXT", static_cast<FogCoordPointerFn>(nullptr));
  }
  LoadTextureSizes();
  return all;
}

void LoadTextureSizes() {
  NonPowerOfTwoTextures = VersionAtLeast(2, 0) || HasExtension("GL_ARB_texture_non_power_of_two");
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  // A failed query leaves size at 0, and the floor of 64 then applies.
  MaxTextureSize = size >= 64 ? size : 64;
}

}  // namespace kova::gl

namespace kova::backend {

bool LoadEntryPoints() { return gl::LoadFramebufferEntryPoints(); }

}  // namespace kova::backend
