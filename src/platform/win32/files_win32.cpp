// Paths on Windows.
#include "platform/platform.h"

namespace kova::platform {

const char kPathSeparator = '\\';

}  // namespace kova::platform
