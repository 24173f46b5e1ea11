// Screenshots and texture dumps.
#pragma once

#include <cstdint>

namespace kova {

struct CaptureState {};

}  // namespace kova
