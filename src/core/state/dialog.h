// The configuration dialog: its pending copies of the settings.
#pragma once

#include <cstdint>

namespace kova {

struct DialogState {};

}  // namespace kova
