// Colour combiner: the keys of the last G_SETCOMBINE and the decode cache.
#pragma once

#include <cstdint>

namespace kova {

struct CombinerState {};

}  // namespace kova
