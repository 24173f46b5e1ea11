#include "core/gl_extensions.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace kova::gl {

namespace {

void APIENTRY NoGenFramebuffers(GLsizei count, GLuint *names) {
  for (GLsizei i = 0; i < count; ++i) names[i] = 0;
}
void APIENTRY NoBindFramebuffer(GLenum, GLuint) {}
void APIENTRY NoFramebufferTexture(GLenum, GLenum, GLuint, GLint) {}
GLenum APIENTRY NoCheckFramebufferStatus(GLenum) { return 0; }
void APIENTRY NoDrawBuffers(GLsizei, const GLenum *) {}
void APIENTRY NoGenerateMipmap(GLenum) {}
void APIENTRY NoDeleteRenderbuffers(GLsizei, const GLuint *) {}

// Whether the context offers copies between textures: OpenGL 4.3, or the
// extension that brought them. A name lookup alone does not tell, since some
// platforms hand out an entry point for every name.
bool HasImageCopies() {
  const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  // "4.6.0" passes here; "3.3" or text not starting with a number falls through to the extension
  // list.
  if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
      (major > 4 || (major == 4 && minor >= 3))) {
    return true;
  }
  const auto *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr && std::strstr(extensions, "GL_ARB_copy_image") != nullptr;
}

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

// Needs a current context, since glGetString returns null without one.
bool LoadFramebufferEntryPoints() {
  bool all = true;
  // &= does not short-circuit, so a failed lookup still lets the later pointers be set.
  all &= Load(GenFramebuffers, "glGenFramebuffers", NoGenFramebuffers);
  all &= Load(BindFramebuffer, "glBindFramebuffer", NoBindFramebuffer);
  all &= Load(FramebufferTexture, "glFramebufferTexture", NoFramebufferTexture);
  all &= Load(CheckFramebufferStatus, "glCheckFramebufferStatus", NoCheckFramebufferStatus);
  all &= Load(DrawBuffers, "glDrawBuffers", NoDrawBuffers);
  all &= Load(GenerateMipmap, "glGenerateMipmap", NoGenerateMipmap);
  all &= Load(DeleteRenderbuffers, "glDeleteRenderbuffers", NoDeleteRenderbuffers);
  // Cleared first so that loading again cannot keep a pointer from an earlier context.
  CopyImageSubData = nullptr;
  if (HasImageCopies()) {
    // The result is ignored because copies are optional; the cast lets Fn be deduced, which a bare
    // nullptr would prevent.
    Load(CopyImageSubData, "glCopyImageSubData", static_cast<CopyImageSubDataFn>(nullptr));
  }
  return all;
}

}  // namespace kova::gl
