#!/usr/bin/env bash
# Turns a captured scene into a golden test. The file is copied to
# tests/captures/NAME.kscene and the frames it replays to, rendered by the
# native build, become tests/golden/captures/NAME-NNN.png; the scenes test
# (ctest -R scenes) then replays it and compares every frame with them, to
# within 6 per channel. Look at each picture it prints before committing
# the file and the pictures.
#
# Usage: add-scene-test.sh FILE.kscene NAME
#        add-scene-test.sh --render NAME   renders NAME's pictures anew from
#                                          its file (scripts/bless-goldens.sh)
set -euo pipefail

usage() {
  echo "usage: $0 FILE.kscene NAME | --render NAME" >&2
  exit 2
}
[ $# -eq 2 ] || usage
name=$2
[[ "$name" =~ ^[A-Za-z0-9_-]{1,64}$ ]] || { echo "$0: NAME is 1 to 64 letters, digits, - or _" >&2; exit 2; }
if [ "$1" = --render ]; then
  file=""
else
  [ -f "$1" ] || { echo "$0: $1: no such file" >&2; exit 1; }
  file=$(realpath "$1")
fi
cd "$(dirname "$0")/.."
scene=tests/captures/$name.kscene
if [ -n "$file" ] && [ -e "$scene" ]; then
  echo "$0: $scene is already there; choose another NAME" >&2
  exit 1
fi
[ -n "$file" ] || [ -f "$scene" ] || { echo "$0: no $scene to render" >&2; exit 1; }

cmake --preset native >/dev/null
cmake --build --preset native --target kova-replay kova_ogl >/dev/null
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
# A damaged or truncated file is refused here, with its reason.
build/kova-replay --out "$frames" "${file:-$scene}" >/dev/null

mkdir -p tests/captures tests/golden/captures
[ -z "$file" ] || cp "$file" "$scene"
rm -f tests/golden/captures/"$name"-[0-9][0-9][0-9].png
for png in "$frames"/*.png; do
  picture=tests/golden/captures/$name-${png##*-}
  cp "$png" "$picture"
  echo "$picture"
done
echo "$scene: look at the pictures, run ctest --test-dir build -R scenes, and commit them"
