// The output window: its size, OpenGL context, full-screen switch and gamma.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kova::host {

// output_window.cpp

// Client sizes selected by the "WindowModeNo" setting.
inline constexpr platform::Size kWindowModes[9] = {
    {320, 240}, {400, 300},  {480, 360},   {640, 480},   {800, 600},
    {960, 720}, {1024, 768}, {1400, 1050}, {1600, 1200},
};
// The mode of an index; an index outside the table selects the first mode.
platform::Size WindowModeSize(int32_t index);
// The outer size that leaves a client area of the mode plus the status bar,
// given the window's current outer rectangle and client size.
platform::Size OuterWindowSize(platform::Size mode, platform::Rect window, platform::Size client,
                               int32_t statusBarHeight);
void SizeOutputWindow();
// Leaves full screen when it is active, enters it otherwise.
void ToggleFullScreen();

// output_context.cpp

// The window mode of the settings file, applied to the output window.
void SizeOutputForWindowMode();

// Prepares the window and creates the context and the render targets;
// false when a step fails (reported by message box where it says so).
// sizeOutput sets OutputWidth and OutputHeight before the context is made.
bool PrepareOutput(void (*sizeOutput)() = SizeOutputForWindowMode);
// Releases the context, the window's device context and the render targets.
void ReleaseOutput();

// gamma.cpp

// The value of every ramp entry i is i times this step, capped at 65535.
int64_t GammaStep(float gamma);
void ComputeGammaRamp(float gamma, platform::GammaRamp &ramp);
void SetGamma(float gamma);

}  // namespace kova::host
