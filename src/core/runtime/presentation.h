// What the presentation keeps for itself: the video origin it last looked
// at, and the picture last presented, as the window showed it.
#pragma once

#include <cstdint>

namespace kova {

// After the swap the window's buffers cannot be read back reliably, so the
// picture is drawn again into a texture of its own (the backend's), from the
// presented render target, when it is asked for or before anything draws
// into that target; most frames nobody asks. Its size is 0 x 0 until a frame
// is presented.
struct KeptPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Slot = -1;     // the render target shown
  uint32_t Pending = 0;  // the texture does not hold it yet
};

struct PresentationRuntime {
  // VI_ORIGIN_REG at the last task start: a frame is presented when it moves.
  uint32_t PreviousVideoOrigin = 0;
  KeptPicture kept;
};

}  // namespace kova
