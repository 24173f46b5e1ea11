// Framebuffers, clears, copies and read-backs: the calls that make a
// threaded driver finish its queued work, each counted.
#include "backend/backend.h"
#include "backend/gl_extensions.h"
#include "core/runtime.h"

namespace kova::backend {

namespace {

GlShadow &Shadow() { return rt.backend.gl; }
RoundTripCounts &Counts() { return rt.backend.counts; }

// Tells whether the box reaches past all four edges of a target of the given size. The sums are
// taken in 64 bits, so a large x plus a large width cannot overflow. On a 320 x 240 target a box
// at x = -8 needs a width of at least 328.
bool Covers(const Box4 &box, int32_t width, int32_t height) {
  return box.x <= 0 && box.y <= 0 && int64_t{box.x} + box.width >= width &&
         int64_t{box.y} + box.height >= height;
}

}  // namespace

// Records the choice without a GL call. The bind waits for ApplyFramebuffer, so several selections
// in a row cost one bind at most.
void SelectFramebuffer(GLuint framebuffer) { Shadow().selectedFramebuffer = framebuffer; }

GLuint SelectedFramebuffer() { return Shadow().selectedFramebuffer; }

void ApplyFramebuffer() {
  GlShadow &gl = Shadow();
  // While known is false the stored value counts for nothing and the bind is made even when the
  // two numbers agree.
  if (gl.framebuffer.known && gl.framebuffer.value == gl.selectedFramebuffer) return;
  gl.framebuffer = {true, gl.selectedFramebuffer};
  ++Counts().framebufferBinds;
  gl::BindFramebuffer(gl::kFramebuffer, gl.selectedFramebuffer);
}

// Leaves the framebuffer selected and bound, so a caller that was drawing elsewhere must select
// its own again. Level 0 of each texture is attached, and a texture of 0 detaches that point.
// False means the driver calls the combination incomplete.
bool AttachTarget(GLuint framebuffer, GLuint color, GLuint depth) {
  SelectFramebuffer(framebuffer);
  ApplyFramebuffer();
  gl::FramebufferTexture(gl::kFramebuffer, gl::kColorAttachment0, color, 0);
  gl::FramebufferTexture(gl::kFramebuffer, gl::kDepthAttachment, depth, 0);
  const GLenum drawBuffer = gl::kColorAttachment0;
  gl::DrawBuffers(1, &drawBuffer);
  return gl::CheckFramebufferStatus(gl::kFramebuffer) == gl::kFramebufferComplete;
}

void Clear(GLbitfield mask) {
  ApplyFramebuffer();
  glClear(mask);
}

// glClear obeys the scissor, the clear colour and the depth mask, so these are read first, set for
// the request and put back afterwards. Width and height are the size of the target, not of the
// box.
void ClearBox(const ClearRequest &request, int32_t width, int32_t height) {
  GLbitfield mask = request.mask;
  // Leaves before any state is touched.
  if (mask == 0 || request.box.width <= 0 || request.box.height <= 0) return;
  const bool scissored = CapabilityOn(kCapScissorTest);
  const Box4 scissor = CurrentScissor();
  const bool depthWrites = DepthMaskOn();
  const ClearColor color = CurrentClearColor();
  if (Covers(request.box, width, height)) {
    SetCapability(kCapScissorTest, false);
  } else {
    SetScissor(request.box.x, request.box.y, request.box.width, request.box.height);
    SetCapability(kCapScissorTest, true);
  }
  if (mask & GL_COLOR_BUFFER_BIT) {
    const float *rgba = request.color.rgba;
    SetClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  }
  if (mask & GL_DEPTH_BUFFER_BIT) {
    SetClearDepth(request.depth);
    // glClear leaves the depth buffer alone while depth writes are off.
    SetDepthMask(true);
  }
  Clear(mask);
  SetScissor(scissor.x, scissor.y, scissor.width, scissor.height);
  SetCapability(kCapScissorTest, scissored);
  SetClearColor(color.rgba[0], color.rgba[1], color.rgba[2], color.rgba[3]);
  SetDepthMask(depthWrites);
}

// Boxes become corner pairs for the blit: x = 10 with width 300 gives 10 and 310. Boxes of
// different sizes scale with nearest sampling.
bool CopyFramebuffer(GLuint source, const Box4 &from, const Box4 &to) {
  if (gl::BlitFramebuffer == nullptr) return false;
  ApplyFramebuffer();
  // Only the framebuffer read from changes: what is drawn into stays bound,
  // and the driver waits for nothing more than a draw there would.
  gl::BindFramebuffer(gl::kReadFramebuffer, source);
  gl::BlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y,
                      to.x + to.width, to.y + to.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The shadow holds one value for both the read and the draw binding. Without this line
  // ApplyFramebuffer would skip a bind it needs, and later reads would come from source.
  gl::BindFramebuffer(gl::kReadFramebuffer, Shadow().selectedFramebuffer);
  return true;
}

void ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, GLenum format, GLenum type,
                void *pixels) {
  ApplyFramebuffer();
  ++Counts().readBacks;
  glReadPixels(x, y, width, height, format, type, pixels);
}

// Reads the whole of level 0, so pixels must have room for the full image in this format and type.
// The texture stays bound afterwards.
void GetTexImage(GLuint texture, GLenum format, GLenum type, void *pixels) {
  BindTexture(texture);
  ++Counts().readBacks;
  glGetTexImage(GL_TEXTURE_2D, 0, format, type, pixels);
}

void Flush() {
  ++Counts().flushes;
  glFlush();
}

void Finish() {
  ++Counts().finishes;
  glFinish();
}

// Only counts: the caller makes the query itself.
void CountQuery() { ++Counts().queries; }

}  // namespace kova::backend
