#!/usr/bin/env bash
# Installs what is needed, builds every product and runs every test: native,
# under AddressSanitizer and UndefinedBehaviorSanitizer, the libFuzzer
# targets for a bounded time, the installed plugin, and the Windows builds
# (exports checked, the 64-bit one run under Wine).
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh all || exit 1

passed=0
failed=0
skipped=0
declare -A outcome
# stage NAME [--needs STAGE]... COMMAND...: runs COMMAND unless a stage it
# needs did not pass; a stage that needs a failed build would otherwise test
# whatever an earlier run left in the build folder.
stage() {
  local name=$1
  shift
  while [ "$1" = --needs ]; do
    if [ "${outcome[$2]:-}" != passed ]; then
      echo "=== SKIPPED: $name (needs \"$2\", which did not pass)"
      outcome[$name]=skipped
      skipped=$((skipped + 1))
      return
    fi
    shift 2
  done
  echo "=== $name"
  if "$@"; then
    outcome[$name]=passed
    passed=$((passed + 1))
  else
    outcome[$name]=failed
    failed=$((failed + 1))
    echo "=== FAILED: $name"
  fi
}
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; }

stage "layers" scripts/check-layers.py
stage "native build" build native
stage "native tests" --needs "native build" ctest --test-dir build --output-on-failure
stage "install" --needs "native build" scripts/install-test.sh build
stage "VRML worlds in a VRML browser" --needs "native build" scripts/vrml-browser-test.sh build
stage "sanitizer build" build sanitize
stage "sanitizer tests" --needs "sanitizer build" ctest --test-dir build-sanitize --output-on-failure
stage "fuzzing" scripts/fuzz.sh 90
stage "windows i686 libjpeg" scripts/build-windows-libjpeg.sh i686
stage "windows i686 build" --needs "windows i686 libjpeg" build win32
stage "windows i686 exports" --needs "windows i686 build" \
  scripts/check-exports.sh build-win32/kova_ogl.dll i686-w64-mingw32-objdump
stage "windows x86_64 libjpeg" scripts/build-windows-libjpeg.sh x86_64
stage "windows x86_64 build" --needs "windows x86_64 libjpeg" build win64
stage "windows x86_64 exports" --needs "windows x86_64 build" \
  scripts/check-exports.sh build-win64/kova_ogl.dll x86_64-w64-mingw32-objdump
stage "windows x86_64 under wine" --needs "windows x86_64 build" --needs "native build" \
  scripts/wine-test.sh build-win64 build
stage "configuration dialog under wine" --needs "windows x86_64 build" \
  scripts/wine-dialog-test.sh build-win64
stage "windows package" --needs "windows i686 build" --needs "windows x86_64 build" \
  scripts/package-windows.sh build-win32 build-win64 build

echo "stages: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ]
