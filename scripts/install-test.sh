#!/usr/bin/env bash
# Installs the native build into a temporary prefix and drives the installed
# mupen64plus plugin with the test core; builds the Debian package and checks
# where it puts the plugin and what it depends on.
# Usage: install-test.sh [NATIVE_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
plugin_dir=$(cmake -L -N "$build" | sed -n 's/^KOVA_MUPEN64PLUS_PLUGIN_DIR:STRING=//p')
plugin=$prefix/$plugin_dir/mupen64plus-video-kova.so
if [ ! -f "$plugin" ]; then
  echo "not installed: $plugin"
  find "$prefix" -type f
  exit 1
fi
echo "installed: ${plugin#"$prefix"/}"
KOVA_MUPEN64PLUS_PLUGIN=$plugin "$build/kova_mupen64plus_tests" \
  --gtest_filter='*DescribesItself*:*DrawsIntoTheCoresWindow*' --gtest_brief=1

packaging=$(cd "$build" && cpack 2>&1) || { echo "$packaging"; exit 1; }
deb=$(ls "$build"/packages/kova-ogl_*.deb)
fields=$(dpkg-deb -f "$deb" Package Depends Provides)
echo "$deb:"
echo "$fields" | sed 's/^/  /'
contents=$(dpkg-deb -c "$deb")
grep -q " ./usr/$plugin_dir/mupen64plus-video-kova.so$" <<<"$contents" ||
  { echo "the package does not hold usr/$plugin_dir/mupen64plus-video-kova.so"; exit 1; }
grep -q '^Provides: mupen64plus-video$' <<<"$fields" || { echo "no Provides: mupen64plus-video"; exit 1; }
for needed in libjpeg62-turbo libopengl0 libglu1-mesa mupen64plus-vidext-abi-3; do
  grep -q "$needed" <<<"$fields" || { echo "Depends lacks $needed"; exit 1; }
done
