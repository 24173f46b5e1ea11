#!/usr/bin/env bash
# Runs the 64-bit Windows build under Wine, in a fresh prefix, on a virtual
# X display: the test host loads a copy of kova_ogl.dll as an emulator does
# and compares its full-screen frame with the one the native build presents;
# then kova-replay.exe plays every demo scene through the DLL in a window and
# each frame is compared with the native build's frame of the same scene.
# The Windows frames stay in WINDOWS_BUILD/wine-frames for a look.
# Usage: wine-test.sh [WINDOWS_BUILD [NATIVE_BUILD]]
set -euo pipefail

build=${1:-build-win64}
native=${2:-build}
work=$(mktemp -d)
# Wine's server may still be writing into the prefix when the run ends:
# stop it before the folder goes.
cleanup() {
  /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

"$native/kova-frame-reference" "$native/kova_ogl.so" "$work/reference.ppm"
# The plugin in a folder of its own: its settings file is written beside it.
mkdir "$work/plugin"
cp "$build/kova_ogl.dll" "$work/plugin/"

# The display is 1280 x 1024, the size of the reference frame.
status=0
output=$(timeout 180 xvfb-run -a -s "-screen 0 1280x1024x24" /usr/lib/wine/wine64 \
  "$build/kova-win-host.exe" "Z:$work/plugin/kova_ogl.dll" "Z:$work/reference.ppm" 2>&1) ||
  status=$?
output=${output//$'\r'/}  # Windows line ends
grep -v -e '^wine:' -e '^X connection to' <<<"$output" || true
if [ "$status" -ne 0 ] || ! grep -qE '^[0-9]+ passed, 0 failed$' <<<"$output"; then
  echo "wine test host failed (exit status $status)"
  exit 1
fi

# The demo scenes. A message box the plugin shows has nobody to answer it:
# the run times out and fails.
echo "demo scenes through the Windows build:"
"$native/kova-replay" --plugin "$native/kova_ogl.so" --out "$work/native" >/dev/null
frames="$build/wine-frames"
rm -rf "$frames"
mkdir -p "$frames"
status=0
output=$(timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" /usr/lib/wine/wine64 \
  "$build/kova-replay.exe" --plugin "Z:$work/plugin/kova_ogl.dll" \
  --out "Z:$(realpath "$frames")" 2>&1) || status=$?
output=${output//$'\r'/}
# The scene lines; the frame files are compared below.
grep -v -e '^wine:' -e '^X connection to' -e '^  ' <<<"$output" || true
if [ "$status" -ne 0 ]; then
  echo "kova-replay.exe failed (exit status $status)"
  exit 1
fi
"$native/kova-compare-frames" "$work/native" "$frames"
