#!/usr/bin/env bash
# Opens the configuration dialog of the 64-bit Windows build under Wine,
# checks its controls and drives it; keeps screenshots of its pages in the
# build folder.
set -euo pipefail

build=${1:-build-win64}
prefix=$(mktemp -d)
# Wine's server may still be writing into the prefix when the run ends:
# stop it before the folder goes.
cleanup() {
  /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
  rm -rf "$prefix" 2>/dev/null || true
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 300 xvfb-run -a /usr/lib/wine/wine64 "$build/kova-dialog-test.exe" "$build/kova_ogl.dll"
