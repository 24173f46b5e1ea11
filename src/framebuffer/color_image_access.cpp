#include "framebuffer/color_image.h"

namespace kova {

// No colour image is tracked yet: the image is at address 0 and there is
// never a pending copy.
uint32_t CurrentColorImageAddress() { return 0; }

void ResolveColorImageIfPending() {}

}  // namespace kova
