#!/usr/bin/env bash
# Packages both Windows DLLs as one zip with a text on where to put them and
# a settings file template; checks what went in.
# Usage: package-windows.sh [WIN32_BUILD [WIN64_BUILD [OUT_FOLDER]]]
set -euo pipefail
cd "$(dirname "$0")/.."

win32=${1:-build-win32}
win64=${2:-build-win64}
out=$(realpath -m "${3:-build}/packages")
version=$(sed -n 's/^project(kova_ogl VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=kova-ogl-$version-windows

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir -p "$staging/$name/win32" "$staging/$name/win64" "$out"
cp "$win32/kova_ogl.dll" "$staging/$name/win32/"
cp "$win64/kova_ogl.dll" "$staging/$name/win64/"
# Windows line ends for Notepad.
sed 's/$/\r/' packaging/README.windows.txt >"$staging/$name/README.txt"
sed 's/$/\r/' packaging/kova_ogl.ini >"$staging/$name/kova_ogl.ini"
rm -f "$out/$name.zip"
(cd "$staging" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")

listing=$(cd "$staging" && mkdir unpacked && cd unpacked && cmake -E tar xf "$out/$name.zip" &&
  find . -type f | sort)
expected=$(printf '%s\n' ./$name/README.txt ./$name/kova_ogl.ini ./$name/win32/kova_ogl.dll \
  ./$name/win64/kova_ogl.dll)
if [ "$listing" != "$expected" ]; then
  echo "the zip holds:"
  echo "$listing"
  exit 1
fi
cmp -s "$staging/unpacked/$name/win32/kova_ogl.dll" "$win32/kova_ogl.dll"
cmp -s "$staging/unpacked/$name/win64/kova_ogl.dll" "$win64/kova_ogl.dll"
echo "$out/$name.zip: both DLLs, README.txt, kova_ogl.ini"
