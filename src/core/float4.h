// Four floats computed side by side: each lane does what the scalar code
// would do with its own component, in the same order, so the results are
// the same to the bit; the processor does the four at once.
#pragma once

#include <cstring>

namespace kova {

using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));  // a lane is set when nonzero
using Int4 = int __attribute__((vector_size(16)));
using UInt4 = unsigned __attribute__((vector_size(16)));

inline Float4 Load4(const float *p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store4(float *p, Float4 v) { std::memcpy(p, &v, sizeof v); }

// Lane i of `on` where mask lane i is set, else lane i of `off`.
inline Float4 Select4(Mask4 mask, Float4 on, Float4 off) { return mask != 0 ? on : off; }

// The signed high and low 16-bit halves of each lane, as floats.
inline Float4 HighHalves(Int4 w) { return __builtin_convertvector(w >> 16, Float4); }
inline Float4 LowHalves(Int4 w) { return __builtin_convertvector((w << 16) >> 16, Float4); }

// The square root of each lane, rounded as the scalar square root is.
inline Float4 Sqrt4(Float4 v) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(v);
#else
  return Float4{__builtin_sqrtf(v[0]), __builtin_sqrtf(v[1]), __builtin_sqrtf(v[2]),
                __builtin_sqrtf(v[3])};
#endif
}

// out[k] = {a[k], b[k], c[k], d[k]}: four records' fields from four lanes.
template <typename Vector>
void Transpose4(Vector a, Vector b, Vector c, Vector d, Vector out[4]) {
  const Vector ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
  const Vector cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
  const Vector ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Vector cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  out[0] = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
  out[2] = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
  out[3] = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
}

}  // namespace kova
