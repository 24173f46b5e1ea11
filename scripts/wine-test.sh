#!/usr/bin/env bash
# Runs the 64-bit Windows build under Wine, in a fresh prefix, with a virtual
# X display, as a Windows host would load it.
set -euo pipefail

build=${1:-build-win64}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

output=$(timeout 600 xvfb-run -a /usr/lib/wine/wine64 "$build/kova-replay.exe" --plugin "$build/kova_ogl.dll" --info 2>&1)
echo "$output" | grep -v '^wine:' || true
grep -q '^KOVA OpenGL v0.9.5 02/13/2016 (interface 0103, type 2)' <<<"$output"
