#include "core/gl_extensions.h"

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

bool LoadFramebufferEntryPoints() {
  bool all = true;
  all &= Load(GenFramebuffers, "glGenFramebuffers", NoGenFramebuffers);
  all &= Load(BindFramebuffer, "glBindFramebuffer", NoBindFramebuffer);
  all &= Load(FramebufferTexture, "glFramebufferTexture", NoFramebufferTexture);
  all &= Load(CheckFramebufferStatus, "glCheckFramebufferStatus", NoCheckFramebufferStatus);
  all &= Load(DrawBuffers, "glDrawBuffers", NoDrawBuffers);
  all &= Load(GenerateMipmap, "glGenerateMipmap", NoGenerateMipmap);
  all &= Load(DeleteRenderbuffers, "glDeleteRenderbuffers", NoDeleteRenderbuffers);
  return all;
}

}  // namespace kova::gl
