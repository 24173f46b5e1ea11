#!/usr/bin/env bash
# Installs what is needed, builds every product and runs every test: native,
# under AddressSanitizer and UndefinedBehaviorSanitizer, the libFuzzer
# targets for a bounded time, and the Windows builds (exports checked, the
# 64-bit one run under Wine).
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh all || exit 1

passed=0
failed=0
stage() {
  local name=$1
  shift
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "=== FAILED: $name"
  fi
}
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; }

stage "native build" build native
stage "native tests" ctest --test-dir build --output-on-failure
stage "sanitizer build" build sanitize
stage "sanitizer tests" ctest --test-dir build-sanitize --output-on-failure
stage "fuzzing" scripts/fuzz.sh 90
stage "windows i686 libjpeg" scripts/build-windows-libjpeg.sh i686
stage "windows i686 build" build win32
stage "windows i686 exports" scripts/check-exports.sh build-win32/kova_ogl.dll i686-w64-mingw32-objdump
stage "windows x86_64 libjpeg" scripts/build-windows-libjpeg.sh x86_64
stage "windows x86_64 build" build win64
stage "windows x86_64 exports" scripts/check-exports.sh build-win64/kova_ogl.dll x86_64-w64-mingw32-objdump
stage "windows x86_64 under wine" scripts/wine-test.sh build-win64 build
stage "configuration dialog under wine" scripts/wine-dialog-test.sh build-win64

echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
