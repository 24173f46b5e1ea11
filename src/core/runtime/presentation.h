// What the framebuffer room keeps for itself: the video origin it last
// looked at, the picture last presented as the window showed it, and the
// rows read back to copy a finished image into RDRAM.
#pragma once

#include <cstdint>
#include <vector>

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

// Read-back rows of a resolved image, bottom up: row r holds image line
// ih - r. Kept from one resolve to the next so that its storage is made
// once.
struct ReadBack {
  std::vector<uint8_t> pixels;  // RGBA
  int32_t rowPixels = 0;
};

struct PresentationRuntime {
  // VI_ORIGIN_REG at the last task start: a frame is presented when it moves.
  uint32_t PreviousVideoOrigin = 0;
  KeptPicture kept;
  ReadBack resolveReadBack;  // the copy of a finished image into RDRAM
};

}  // namespace kova
