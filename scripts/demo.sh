#!/usr/bin/env bash
# Installs what is needed, builds the Linux plugin and loads it the way an
# emulator host does.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native
build/kova-replay build/kova_ogl.so
