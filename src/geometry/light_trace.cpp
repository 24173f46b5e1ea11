// A game that reloads its lights every frame prints them every frame, so the
// numbers are written here rather than by printf's general float
// conversion, which costs a frame more than the rest of a light task.
#include "geometry/light_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/render_state.h"

namespace kova::geometry {

namespace {

// Beyond this many hundredths the integer steps below could overflow;
// printf writes such numbers itself.
constexpr double kLargestHundredths = 1e15;

constexpr uint32_t kLinesPerLoad = 2;

}  // namespace

uint32_t FormatHundredths(char *out, float value) {
  // A float times 100 is exact in a double (24 + 7 significant bits), and
  // rounding it to an integer in the default mode (nearest, ties to even)
  // is what printf does with the exact decimal value.
  const double hundredths = std::nearbyint(std::fabs(static_cast<double>(value)) * 100.0);
  if (!std::isfinite(value) || hundredths > kLargestHundredths) {
    char text[kHundredthsTextSize + 1];
    const int written = std::snprintf(text, sizeof text, "%04.2f", static_cast<double>(value));
    const uint32_t length =
        written > 0 ? std::min(static_cast<uint32_t>(written), kHundredthsTextSize) : 0;
    std::memcpy(out, text, length);
    return length;
  }
  auto n = static_cast<uint64_t>(hundredths);
  char digits[24];
  uint32_t count = 0;
  // Two decimals and at least one whole digit.
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 || count < 3);
  uint32_t length = 0;
  if (std::signbit(value)) out[length++] = '-';
  // The width of 4 never pads: "0.00" already has four characters.
  while (count > 2) out[length++] = digits[--count];
  out[length++] = '.';
  out[length++] = digits[1];
  out[length++] = digits[0];
  return length;
}

void TraceLightLoad(uint32_t slot, uint32_t a) {
  VertexState &vertices = rs.vertices;
  if (vertices.TraceLinesPrinted + kLinesPerLoad > kTraceLinesPerTask) {
    ++vertices.TracesLeftOut;
    return;
  }
  vertices.TraceLinesPrinted += kLinesPerLoad;
  const Light &light = vertices.LightTable[slot];
  const uint32_t w1 = rs.engine.w1;
  std::printf("MOVEMEM LIGHT %d addr=$%08lx (seg#%ld, offset=$%lx)\n", static_cast<int>(slot),
              static_cast<unsigned long>(a), static_cast<long>(w1 >> 24),
              static_cast<unsigned long>(w1 & 0xFFFFFF));
  const float *parts[2] = {light.color, light.direction};
  const char *labels[2] = {"        rgba=", " xyzw="};
  char line[8 * kHundredthsTextSize + 32];
  uint32_t length = 0;
  for (int part = 0; part < 2; ++part) {
    const size_t label = std::strlen(labels[part]);
    std::memcpy(line + length, labels[part], label);
    length += static_cast<uint32_t>(label);
    for (int i = 0; i < 4; ++i) {
      if (i > 0) line[length++] = ',';
      length += FormatHundredths(line + length, parts[part][i]);
    }
  }
  line[length++] = '\n';
  std::fwrite(line, 1, length, stdout);
}

void EndTaskLightTrace() {
  VertexState &vertices = rs.vertices;
  if (vertices.TracesLeftOut != 0) {
    std::printf("MOVEMEM LIGHT: %u more light loads in this task, left out of the trace\n",
                static_cast<unsigned>(vertices.TracesLeftOut));
  }
  vertices.TraceLinesPrinted = 0;
  vertices.TracesLeftOut = 0;
}

}  // namespace kova::geometry
