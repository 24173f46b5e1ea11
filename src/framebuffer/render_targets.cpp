/*
 * Builds a framebuffer with a colour and a depth texture for every colour-image slot, and points
 * drawing either at one of those targets or at the window. The object names live in
 * rs.framebuffer.ColorImageSlots, so CreateRenderTargets has to succeed before a slot can be bound
 * to any use. Code about to draw into a target first goes through BeforeDrawingInto or
 * BeforeDrawing, which have a picture still owed copied out while its pixels are intact.
 */
#include "framebuffer/render_targets.h"

#include "core/gl.h"
#include "core/gl_extensions.h"
#include "core/render_state.h"
#include "framebuffer/presentation.h"
#include "screen/screen_geometry.h"

namespace kova::framebuffer {

namespace {

// Storage is allocated without pixels, so the contents are undefined until cleared or drawn. Only
// level 0 exists, hence the explicit filters: OpenGL's default minifying filter expects mipmaps
// and would leave the texture incomplete.
GLuint CreateTexture(GLint internalFormat, GLenum format, GLenum type, GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kRenderTargetSize, kRenderTargetSize, 0, format,
               type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

GLuint CreateTargetTexture(bool depth) {
  return depth ? CreateTexture(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, GL_NEAREST)
               : CreateTexture(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
}

bool CreateRenderTargets() {
  for (int32_t i = 0; i < kColorImageSlots; ++i) {
    GLuint framebuffer = 0;
    gl::GenFramebuffers(1, &framebuffer);
    gl::BindFramebuffer(gl::kFramebuffer, framebuffer);
    const GLuint color = CreateTargetTexture(false);
    gl::FramebufferTexture(gl::kFramebuffer, gl::kColorAttachment0, color, 0);
    const GLuint depth = CreateTargetTexture(true);
    gl::FramebufferTexture(gl::kFramebuffer, gl::kDepthAttachment, depth, 0);
    // Checked before the slot is filled in, so a slot records only the names of a complete
    // framebuffer.
    if (gl::CheckFramebufferStatus(gl::kDrawFramebuffer) != gl::kFramebufferComplete) {
      return false;
    }
    gl::BindFramebuffer(gl::kFramebuffer, 0);
    glViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
    ColorImageSlot &slot = rs.framebuffer.ColorImageSlots[i];
    slot.framebuffer = framebuffer;
    slot.colorTexture = color;
    slot.depthTexture = depth;
    // Address 0 marks the slot as free for FindSlot.
    slot.address = 0;
    slot.width = 0;
    BindWindow();
    BindRenderTarget(i);
    screen::InitializeGlState();
  }
  for (int32_t i = 0; i < kColorImageSlots; ++i) BindRenderTarget(i);
  BindRenderTarget(0);
  return true;
}

// An out-of-range slot is ignored and the previous binding stays in effect.
void BindRenderTarget(int32_t slot) {
  if (slot < 0 || slot >= kColorImageSlots) return;
  gl::BindFramebuffer(gl::kFramebuffer, rs.framebuffer.ColorImageSlots[slot].framebuffer);
  const GLenum drawBuffer = gl::kColorAttachment0;
  gl::DrawBuffers(1, &drawBuffer);
  glViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
}

// DrawKeptPicture resets KeptPending, so a presented picture is copied at most once. With slot 2
// owed, drawing into slot 3 copies nothing.
void BeforeDrawingInto(int32_t slot) {
  if (rs.output.KeptPending && rs.output.KeptSlot == slot) DrawKeptPicture();
}

void BeforeDrawing() { BeforeDrawingInto(rs.framebuffer.CurrentSlot); }

void BindWindow() {
  gl::BindFramebuffer(gl::kFramebuffer, 0);
  platform::MakeGlContextCurrent(rs.output.Gl);
  // Only a starting value: PresentSlot narrows the viewport to the picture's area.
  glViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
}

void BindTargetTexture(int32_t slot) {
  if (slot < 0 || slot >= kColorImageSlots) return;
  glBindTexture(GL_TEXTURE_2D, rs.framebuffer.ColorImageSlots[slot].colorTexture);
}

void ReleaseRenderTargets() {
  for (ColorImageSlot &slot : rs.framebuffer.ColorImageSlots) slot.framebuffer = 0;
  rs.framebuffer.PutAsideColorTexture = 0;
  rs.framebuffer.PutAsideDepthTexture = 0;
}

// The framebuffers and textures stay; with every address 0, FindSlot hands out slot 0 next.
void ClearColorImageSlots() {
  for (ColorImageSlot &slot : rs.framebuffer.ColorImageSlots) {
    slot.address = 0;
    slot.width = 0;
  }
  // No slot records an image any more: the next colour image is a new one
  // even at the address the previous cartridge drew into last, or it would
  // never get a slot and never be shown.
  rs.framebuffer.PreviousColorImageAddress = 0;
}

}  // namespace kova::framebuffer
