/*
 * Holds back clears per render-target slot and makes them when asked. ClearLater cuts a clear to
 * the target and merges it into the slot's single pending record, which keeps a separate box for
 * colour and for depth. Where merging would lose pixels, the older clears are made first.
 * ApplyPendingClears empties the record and issues it, so a caller must run it before the target's
 * pixels are used.
 */
#include "framebuffer/clears.h"

#include <algorithm>

#include "backend/backend.h"
#include "framebuffer/presentation.h"
#include "framebuffer/render_targets.h"
#include "framebuffer/scratch.h"

namespace kova::framebuffer {

namespace {

TargetBox Intersect(const TargetBox &a, const TargetBox &b) {
  const int32_t x0 = std::max(a.x, b.x);
  const int32_t y0 = std::max(a.y, b.y);
  // The far edges are summed in 64 bits, as x plus width can overflow 32.
  const int64_t x1 = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  // Boxes that only touch share no pixel and give the empty box.
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
}

bool Covers(const TargetBox &box, const TargetBox &other) {
  return box.x <= other.x && box.y <= other.y &&
         int64_t{box.x} + box.width >= int64_t{other.x} + other.width &&
         int64_t{box.y} + box.height >= int64_t{other.y} + other.height;
}

}  // namespace

TargetBox UnderScissor(TargetBox box) {
  if (!backend::CapabilityOn(kCapScissorTest)) return box;
  return Intersect(box, backend::CurrentScissor());
}

void ClearLater(int32_t slot, GLbitfield mask, TargetBox box, const ClearColor &color,
                double depth) {
  if (slot < 0 || slot >= kColorImageSlots) return;
  mask &= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  box = Intersect(box, {0, 0, TargetWidth(slot), TargetHeight(slot)});
  if (mask == 0 || box.width == 0 || box.height == 0) return;
  // The colour the target holds until now is still owed to the picture last
  // shown and to the scratch target's copy; a clear of its depth alone
  // leaves both as they are.
  if (mask & GL_COLOR_BUFFER_BIT) {
    if (KeptPictureOwedFrom(slot)) DrawKeptPicture();
    SettleOwedResolveFrom(slot);
  }
  PendingClear &pending = rs.framebuffer.PendingClears[slot];
  // A clear the new one does not cover is made first.
  const bool colorCovered = !(mask & GL_COLOR_BUFFER_BIT) ||
                            !(pending.mask & GL_COLOR_BUFFER_BIT) || Covers(box, pending.colorBox);
  const bool depthCovered = !(mask & GL_DEPTH_BUFFER_BIT) ||
                            !(pending.mask & GL_DEPTH_BUFFER_BIT) || Covers(box, pending.depthBox);
  // With colour pending over 320x240 at the origin, a new 100x240 colour box ends at x 100, short
  // of 320, so the old clear is made now. This makes both pending buffers' clears and empties the
  // record. A depth clear arriving when only colour is pending overwrites nothing and just joins
  // it.
  if (!colorCovered || !depthCovered) ApplyPendingClears(slot);
  if (mask & GL_COLOR_BUFFER_BIT) {
    pending.colorBox = box;
    pending.color = color;
  }
  if (mask & GL_DEPTH_BUFFER_BIT) {
    pending.depthBox = box;
    pending.depth = depth;
  }
  pending.mask |= mask;
}

void ApplyPendingClears(int32_t slot) {
  if (slot < 0 || slot >= kColorImageSlots) return;
  PendingClear &stored = rs.framebuffer.PendingClears[slot];
  if (stored.mask == 0) return;
  // The record is copied and emptied before any drawing, so a call for this slot made meanwhile
  // would find nothing to do.
  const PendingClear pending = stored;
  stored = {};
  const GLuint drawing = backend::SelectedFramebuffer();
  backend::SelectTarget(slot);
  const int32_t width = TargetWidth(slot), height = TargetHeight(slot);
  // Colour and depth go in one clear only if their boxes are equal; otherwise each needs its own.
  const bool together = pending.mask == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) &&
                        pending.colorBox == pending.depthBox;
  if (together) {
    backend::ClearBox({pending.mask, pending.colorBox, pending.color, pending.depth}, width,
                      height);
  } else {
    if (pending.mask & GL_COLOR_BUFFER_BIT) {
      backend::ClearBox({GL_COLOR_BUFFER_BIT, pending.colorBox, pending.color, pending.depth},
                        width, height);
    }
    if (pending.mask & GL_DEPTH_BUFFER_BIT) {
      backend::ClearBox({GL_DEPTH_BUFFER_BIT, pending.depthBox, pending.color, pending.depth},
                        width, height);
    }
  }
  // The caller's framebuffer is selected again, since a clear may be made in the middle of other
  // drawing.
  backend::SelectFramebuffer(drawing);
}

}  // namespace kova::framebuffer
