// The display's gamma ramp.
#include <algorithm>

#include "core/render_state.h"
#include "host/output.h"

namespace kova::host {

int64_t GammaStep(float gamma) {
  const double step = (gamma * 0.5 + 0.5) * 255.0 + 128.0;
  // A value outside -1.0 to 1.0 (or not a number) cannot come from the
  // dialog; it is held to the ramp's range rather than overflowing.
  if (!(step >= 0.0)) return 0;
  return static_cast<int64_t>(std::min(step, 65535.0));
}

void ComputeGammaRamp(float gamma, platform::GammaRamp &ramp) {
  const int64_t step = GammaStep(gamma);
  for (int i = 0; i < 256; ++i) {
    const uint16_t value = static_cast<uint16_t>(std::min<int64_t>(i * step, 65535));
    ramp[0][i] = value;
    ramp[1][i] = value;
    ramp[2][i] = value;
  }
}

void SetGamma(float gamma) {
  platform::GammaRamp ramp;
  ComputeGammaRamp(gamma, ramp);
  if (platform::SetGammaRamp(ramp)) rs.output.Gamma = gamma;
}

}  // namespace kova::host
