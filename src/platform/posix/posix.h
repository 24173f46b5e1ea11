// Inside the POSIX platforms: what they share beyond platform.h.
#pragma once

#include <string>

namespace kova::platform {

// system_posix.cpp

// The folder of the running program's file, with a trailing separator.
std::string RunningProgramFolder();

}  // namespace kova::platform
