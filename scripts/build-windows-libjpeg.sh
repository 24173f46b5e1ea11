#!/usr/bin/env bash
# Cross-builds libjpeg (Debian's libjpeg-turbo source) for the Windows
# plugin with the mingw-w64 toolchains, into build-deps/libjpeg-ARCH.
#
# The source package is fetched with apt-get through a source list, package
# lists and cache of its own under build-deps/apt: the machine's package
# sources and apt state are left as they are.
# Usage: build-windows-libjpeg.sh i686|x86_64
set -euo pipefail
cd "$(dirname "$0")/.."

arch=$1
out=$PWD/build-deps/libjpeg-$arch
[ -f "$out/lib/libjpeg.a" ] && exit 0

sources=$PWD/build-deps/sources
if [ ! -d "$sources"/libjpeg-turbo-*/ ]; then
  apt_dir=$PWD/build-deps/apt
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$sources"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "http://deb.debian.org/debian $suite main" >"$apt_dir/sources.list"
  apt_options=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=-
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root
  )
  echo "fetching the libjpeg-turbo source of Debian $suite (apt state in $apt_dir)"
  apt-get "${apt_options[@]}" update -qq
  (cd "$sources" && apt-get "${apt_options[@]}" source -qq libjpeg-turbo)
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
