#!/usr/bin/env bash
# Cross-builds libjpeg (Debian's libjpeg-turbo source) for the Windows
# plugin with the mingw-w64 toolchains, into build-deps/libjpeg-ARCH.
# Usage: build-windows-libjpeg.sh i686|x86_64
set -euo pipefail
cd "$(dirname "$0")/.."

arch=$1
out=$PWD/build-deps/libjpeg-$arch
[ -f "$out/lib/libjpeg.a" ] && exit 0

sources=$PWD/build-deps/sources
if [ ! -d "$sources"/libjpeg-turbo-*/ ]; then
  # Debian's source packages are reached through deb-src entries.
  if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo tee /etc/apt/sources.list.d/kova-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $sudo apt-get update -qq
  fi
  mkdir -p "$sources"
  (cd "$sources" && apt-get source -qq libjpeg-turbo 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
fi
source_dir=$(ls -d "$sources"/libjpeg-turbo-*/ | head -n 1)

build=$PWD/build-deps/libjpeg-build-$arch
cmake -S "$source_dir" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -Wno-dev >"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
cmake --build "$build" --target jpeg-static >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
mkdir -p "$out/lib" "$out/include"
cp "$build/libjpeg.a" "$out/lib/"
cp "$build/jconfig.h" "$source_dir/jpeglib.h" "$source_dir/jmorecfg.h" "$source_dir/jerror.h" "$out/include/"
echo "libjpeg for $arch in $out"
