// The light-load trace that families 1 and 3 print on standard output.
#pragma once

#include <cstdint>

namespace kova::geometry {

// The longest text FormatHundredths writes: the largest float has 39 digits,
// then a sign, a point and two decimals.
inline constexpr uint32_t kHundredthsTextSize = 48;

// value as printf's "%04.2f" writes it, into out (kHundredthsTextSize
// bytes), with no terminating zero; returns the characters written.
uint32_t FormatHundredths(char *out, float value);

// The two lines for light slot `slot`, just loaded from RDRAM address a.
void TraceLightLoad(uint32_t slot, uint32_t a);

}  // namespace kova::geometry
