#!/usr/bin/env bash
# Renders every demo scene anew into tests/golden, and every captured scene
# of tests/captures into tests/golden/captures, after a reviewed change of
# the pictures. Look at each image it prints (and at `git diff --stat
# tests/golden`) before committing them: a golden image must show what its
# scene means to draw.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native >/dev/null
cmake --build --preset native --target kova-replay
# Images of scenes or frames that no longer exist go too.
rm -f tests/golden/*.png
build/kova-replay --out tests/golden
# The captured scenes of the golden tests.
for scene in tests/captures/*.kscene; do
  [ -e "$scene" ] || continue
  scripts/add-scene-test.sh --render "$(basename "$scene" .kscene)"
done
