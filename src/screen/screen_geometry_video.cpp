// Screen size and scale factors from the video interface registers.
#include <cmath>

#include "backend/backend.h"
#include "core/gl.h"
#include "core/memory.h"
#include "screen/screen_geometry.h"

namespace kova::screen {

namespace {

constexpr uint8_t kCountryUsa = 0x55;  // 'U'

// Before the game sets the video registers the extents are 0. A quotient
// with a zero (or non-finite) divisor is 0 rather than an infinity or a NaN:
// a zero scale factor is what the checks downstream (a scale product below
// 0.1 at task start, a factor below 0.0001 for the viewport) recognise.
float Divide(float numerator, float denominator) {
  if (denominator == 0.0f || !std::isfinite(denominator)) return 0.0f;
  const float quotient = numerator / denominator;
  return std::isfinite(quotient) ? quotient : 0.0f;
}

// Scale factors are kept to three decimals, toward zero.
float TruncateToThousandths(float factor) {
  if (!std::isfinite(factor)) return 0.0f;
  return std::trunc(factor * 1000.0f) / 1000.0f;
}

// A 16-bit field difference taken as an unsigned 32-bit number: a negative
// one becomes that value plus 2^32.
float UnsignedDifference(uint32_t a, uint32_t b) { return static_cast<float>(a - b); }

}  // namespace

int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

float ScreenHeightForWidth(float width) {
  const HostState &host = rs.host;
  const float xs = static_cast<float>(mem::ReadRegister(host.VI_X_SCALE_REG) & 0xFFF) / 1024.0f;
  const float ys = static_cast<float>(mem::ReadRegister(host.VI_Y_SCALE_REG) & 0xFFF) / 1024.0f;
  const uint32_t v = mem::ReadRegister(host.VI_V_START_REG);
  const uint32_t vHigh = v >> 16;
  const uint32_t vLow = v & 0xFFFF;
  const float vertical = mem::Read8(mem::Header(), mem::kCountryCodeOffset) == kCountryUsa
                             ? static_cast<float>(vHigh + vLow) * 0.86f
                             : UnsignedDifference(vLow, vHigh);
  const uint32_t h = mem::ReadRegister(host.VI_H_START_REG);
  const float horizontal = UnsignedDifference(h & 0xFFFF, h >> 16);

  const float hx = horizontal * xs;
  const float vy = vertical * ys;
  const float videoWidth = static_cast<float>(mem::ReadRegister(host.VI_WIDTH_REG));
  return width * Divide(vy * 0.5f, hx) * Divide(videoWidth, hx);
}

void SetOutputSize(int32_t width, int32_t height) {
  rs.screen.OutputWidth = width;
  rs.screen.OutputHeight = height;
}

void SetDrawableArea(int32_t width, int32_t height) {
  ScreenGeometry &screen = rs.screen;
  screen.DrawableWidth = width;
  screen.DrawableHeight = height;
  screen.ScaleX = static_cast<float>(width) / screen.ScreenWidth;
  screen.ScaleY = static_cast<float>(height) / screen.ScreenHeight;
}

void SizeScreenForImage(float width, bool square) {
  ScreenGeometry &screen = rs.screen;
  screen.ScreenWidth = width;
  screen.ScreenHeight = square ? width : screen.ScreenAspect * width;
}

void UseImageScale(float scaleX, float scaleY) {
  rs.screen.ScaleX = scaleX;
  rs.screen.ScaleY = scaleY;
}

void UseImageGeometry(float scaleX, float scaleY, float screenWidth, float screenHeight) {
  UseImageScale(scaleX, scaleY);
  rs.screen.ScreenHeight = screenHeight;
  rs.screen.ScreenWidth = screenWidth;
}

ScaleFactors ScaleFactorsFor(float screenWidth, float screenHeight) {
  const ScreenGeometry &screen = rs.screen;
  float scaleX = Divide(static_cast<float>(screen.TargetWidth), screenWidth);
  float scaleY = Divide(static_cast<float>(screen.TargetHeight), screenHeight);
  // A narrow image, such as a 64-pixel one, covers only the fraction k of
  // the render target.
  if (screenWidth < 210.0f) {
    const float k = screenWidth / 320.0f;
    scaleX *= k;
    scaleY *= k;
  }
  return {TruncateToThousandths(scaleX), TruncateToThousandths(scaleY)};
}

void UpdateGeometryFromVideo() {
  ScreenGeometry &screen = rs.screen;
  screen.ScreenHeight = ScreenHeightForWidth(screen.ScreenWidth);
  const ScaleFactors scale = ScaleFactorsFor(screen.ScreenWidth, screen.ScreenHeight);
  screen.ScaleX = scale.x;
  screen.ScaleY = scale.y;
  screen.ScreenAspect = Divide(screen.ScreenHeight, screen.ScreenWidth);
}

void ResetScreenGeometry() {
  ScreenGeometry &screen = rs.screen;
  screen.DrawableWidth = screen.TargetWidth;
  screen.DrawableHeight = screen.TargetHeight;
  screen.ScaleX = Divide(static_cast<float>(screen.TargetWidth), screen.ScreenWidth);
  screen.ScaleY = Divide(static_cast<float>(screen.TargetHeight), screen.ScreenHeight);
  UpdateGeometryFromVideo();
  screen.ScaleX = TruncateToThousandths(screen.ScaleX);
  screen.ScaleY = TruncateToThousandths(screen.ScaleY);
  screen.DisplayLeft = 0;
  screen.DisplayRight = screen.TargetWidth;
  screen.DisplayBottom = screen.TargetHeight;
  screen.DisplayTop = 0;
}

void ResetViewport() {
  ViewportRecord &viewport = rs.screen.Viewport;
  const float halfWidth = rs.screen.ScreenWidth / 2.0f;
  const float halfHeight = rs.screen.ScreenHeight / 2.0f;
  viewport.scale[0] = halfWidth;
  viewport.translate[0] = halfWidth;
  viewport.scale[1] = halfHeight;
  viewport.scale[2] = halfHeight;
  viewport.translate[1] = halfHeight;
  viewport.translate[2] = halfHeight;
  ApplyViewport();
}

void ApplyDisplayBounds() {
  const ScreenGeometry &screen = rs.screen;
  // Zero bounds (before the first geometry reset) make no projection; OpenGL
  // would refuse them with an error.
  if (screen.DisplayLeft == screen.DisplayRight || screen.DisplayBottom == screen.DisplayTop) {
    return;
  }
  backend::MultiplyOrtho(screen.DisplayLeft, screen.DisplayRight, screen.DisplayBottom,
                         screen.DisplayTop, kOrthoNear, kOrthoFar);
}

}  // namespace kova::screen
