// Paths on POSIX systems.
#include "platform/platform.h"

namespace kova::platform {

const char kPathSeparator = '/';

}  // namespace kova::platform
