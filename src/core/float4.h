// Four floats computed side by side: each lane does what the scalar code
// would do with its own component, in the same order, so the results are
// the same to the bit; the processor does the four at once.
#pragma once

#include <cstring>

namespace kova {

using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));

inline Float4 Load4(const float *p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store4(float *p, Float4 v) { std::memcpy(p, &v, sizeof v); }

// Lane i of `on` where mask lane i is set, else lane i of `off`.
inline Float4 Select4(Mask4 mask, Float4 on, Float4 off) { return mask != 0 ? on : off; }

}  // namespace kova
