// The plugin's name and version, as every host shows them.
#pragma once

namespace kova {

inline constexpr char kProductName[] = "KOVA OpenGL";
inline constexpr int kMajorVersion = 0;
inline constexpr int kMinorVersion = 9;
inline constexpr int kPatchVersion = 5;
inline constexpr char kReleaseDate[] = "02/13/2016";

}  // namespace kova
