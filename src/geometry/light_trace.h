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

// A task prints the trace of its first loads, up to this many lines; a list
// that loads lights in a loop would otherwise fill the host's output (a
// hostile one wrote 68 MB in one task).
inline constexpr uint32_t kTraceLinesPerTask = 64;

// The two lines for light slot `slot`, just loaded from RDRAM address a,
// while the task has lines left; otherwise the load is counted.
void TraceLightLoad(uint32_t slot, uint32_t a);
// At the end of a task: one line saying how many loads were left out of
// its trace, if any were; the next task traces afresh.
void EndTaskLightTrace();

}  // namespace kova::geometry
