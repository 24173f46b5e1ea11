#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian machine.
set -euo pipefail

# Usage: install-deps.sh [native|all]. "native" is enough to build the Linux
# plugin and render the demo scenes; "all" adds the test tools and the
# Windows cross toolchains and Wine.
profile=${1:-all}

packages=(
  build-essential cmake ninja-build pkg-config python3
  libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  libjpeg-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
  # stb's image writer, header-only: the PNG textures of VRML worlds.
  libstb-dev
  # The mupen64plus interface's headers only: the emulator packages bring
  # other video plugins with them.
  libmupen64plus-dev
  # The SDL library of the mupen64plus core, whose quit event the test core's
  # SIGTERM test sends.
  libsdl2-2.0-0
)
if [ "$profile" = all ]; then
  packages+=(
    clang clang-format libclang-rt-14-dev
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64
    # zlib for the Windows builds, already cross-built by Debian.
    libz-mingw-w64-dev
    wine64 xvfb xauth dpkg-dev
  )
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
