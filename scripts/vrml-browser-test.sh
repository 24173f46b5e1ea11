#!/usr/bin/env bash
# Frames exported as VRML97 worlds, drawn again by an independent VRML
# browser (Debian's view3dscene, headless under Xvfb) and compared with the
# plugin's own frames: the world scene shaded, then textured, exported by
# kova-replay --vrml, and the textured frame exported by the mupen64plus
# build when VRMLOutput is turned on while the test core plays it.
# kova-compare-world states the tolerance.
# Usage: vrml-browser-test.sh [BUILD]   (default: build)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

needed=()
for package in view3dscene xvfb xauth; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || needed+=("$package")
done
if ((${#needed[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${needed[@]}" >/dev/null || exit 1
fi

out=$build/vrml-browser
rm -rf "$out"
mkdir -p "$out/replay" "$out/mupen64plus"
passed=0
failed=0

# compare FRAME.png WORLD.wrl: the browser's picture beside the frame.
compare() {
  local frame=$1 world=$2
  local shot=${world%.wrl}-browser.png
  if ! (cd "$(dirname "$world")" &&
    xvfb-run -a view3dscene "$(basename "$world")" --geometry 640x480 --screenshot 0 "$(basename "$shot")" >/dev/null 2>&1) ||
    [ ! -s "$shot" ]; then
    echo "FAIL $world: view3dscene drew no picture"
    failed=$((failed + 1))
    return
  fi
  if "$build/kova-compare-world" "$frame" "$shot" "${world%.wrl}-diff.png"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

if "$build/kova-replay" --plugin "$build/kova_ogl.so" --vrml "$out/replay" --out "$out/replay" world >/dev/null; then
  compare "$out/replay/world-000.png" "$out/replay/world-000.wrl"  # shaded
  compare "$out/replay/world-001.png" "$out/replay/world-001.wrl"  # textured
else
  echo "FAIL kova-replay --vrml world"
  failed=$((failed + 1))
fi

if KOVA_KEEP_WORLD="$PWD/$out/mupen64plus" "$build/kova_mupen64plus_tests" \
  --gtest_filter='Folder/MupenVrmlTest.TurningTheOptionOnExportsTheNextFrame/Free' >/dev/null; then
  compare "$out/mupen64plus/KOVA_DEMO_SCENE_0000.png" "$out/mupen64plus/KOVA_DEMO_SCENE_0000.wrl"
else
  echo "FAIL the mupen64plus build exported no world"
  failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
