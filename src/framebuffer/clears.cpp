#include "framebuffer/clears.h"

#include <algorithm>

#include "core/gl_extensions.h"
#include "core/render_state.h"
#include "framebuffer/render_targets.h"

namespace kova::framebuffer {

namespace {

constexpr TargetBox kWholeTarget = {0, 0, kRenderTargetSize, kRenderTargetSize};
// Putting aside more than this share of the target costs more than it saves.
constexpr int64_t kMaxPutAside = int64_t{kRenderTargetSize} * kRenderTargetSize / 16;

TargetBox Intersect(const TargetBox &a, const TargetBox &b) {
  const int32_t x0 = std::max(a.x, b.x);
  const int32_t y0 = std::max(a.y, b.y);
  const int64_t x1 = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
}

int64_t Area(const TargetBox &box) { return int64_t{box.width} * box.height; }

bool Covers(const TargetBox &box, const TargetBox &other) {
  return box.x <= other.x && box.y <= other.y &&
         int64_t{box.x} + box.width >= int64_t{other.x} + other.width &&
         int64_t{box.y} + box.height >= int64_t{other.y} + other.height;
}

// The target outside box, box lying within it: the rows below and above it,
// and the parts of its rows left and right of it.
int StripsOutside(const TargetBox &box, TargetBox (&strips)[4]) {
  const TargetBox candidates[4] = {
      {0, 0, kRenderTargetSize, box.y},
      {0, box.y + box.height, kRenderTargetSize, kRenderTargetSize - box.y - box.height},
      {0, box.y, box.x, box.height},
      {box.x + box.width, box.y, kRenderTargetSize - box.x - box.width, box.height},
  };
  int count = 0;
  for (const TargetBox &strip : candidates) {
    if (strip.width > 0 && strip.height > 0) strips[count++] = strip;
  }
  return count;
}

// The textures the strips are put aside in, made on first use with the
// formats of a target's own.
uint32_t PutAsideTexture(bool depth) {
  FramebufferState &fb = rs.framebuffer;
  uint32_t &name = depth ? fb.PutAsideDepthTexture : fb.PutAsideColorTexture;
  if (name == 0) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    name = CreateTargetTexture(depth);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  }
  return name;
}

void CopyStrips(uint32_t from, uint32_t to, const TargetBox *strips, int count) {
  for (int i = 0; i < count; ++i) {
    const TargetBox &s = strips[i];
    gl::CopyImageSubData(from, GL_TEXTURE_2D, 0, s.x, s.y, 0, to, GL_TEXTURE_2D, 0, s.x, s.y, 0,
                         s.width, s.height, 1);
  }
}

// The whole target cleared with what lies outside box put aside and back;
// false, having done nothing, where that would not pay or cannot be done.
bool ClearWholeKeepingOutside(int32_t slot, GLbitfield mask, const TargetBox &box) {
  if (gl::CopyImageSubData == nullptr || slot < 0 || slot >= kColorImageSlots) return false;
  if (Area(kWholeTarget) - Area(box) > kMaxPutAside) return false;
  TargetBox strips[4];
  const int count = StripsOutside(box, strips);
  const ColorImageSlot &target = rs.framebuffer.ColorImageSlots[slot];
  const bool colour = mask & GL_COLOR_BUFFER_BIT;
  const bool depth = mask & GL_DEPTH_BUFFER_BIT;
  if (colour) CopyStrips(target.colorTexture, PutAsideTexture(false), strips, count);
  if (depth) CopyStrips(target.depthTexture, PutAsideTexture(true), strips, count);
  glDisable(GL_SCISSOR_TEST);
  glClear(mask);
  if (colour) CopyStrips(PutAsideTexture(false), target.colorTexture, strips, count);
  if (depth) CopyStrips(PutAsideTexture(true), target.depthTexture, strips, count);
  return true;
}

}  // namespace

void ClearTargetBox(int32_t slot, GLbitfield mask, TargetBox box) {
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  // Depth writes off keep the depth, as they do for glClear.
  if (!depthWrites) mask &= ~static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT);
  box = Intersect(box, kWholeTarget);
  if (mask == 0 || Area(box) == 0) return;
  BeforeDrawingInto(slot);

  const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
  GLint scissor[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  if (Covers(box, kWholeTarget)) {
    glDisable(GL_SCISSOR_TEST);
    glClear(mask);
  } else if (!ClearWholeKeepingOutside(slot, mask, box)) {
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
    glClear(mask);
  }
  glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  if (scissored) {
    glEnable(GL_SCISSOR_TEST);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void ClearBoxUnderScissor(int32_t slot, GLbitfield mask, TargetBox box) {
  if (glIsEnabled(GL_SCISSOR_TEST)) {
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    box = Intersect(box, {scissor[0], scissor[1], scissor[2], scissor[3]});
  }
  ClearTargetBox(slot, mask, box);
}

void ClearUnderScissor(int32_t slot, GLbitfield mask) {
  ClearBoxUnderScissor(slot, mask, kWholeTarget);
}

}  // namespace kova::framebuffer
