#!/usr/bin/env bash
# Installs what is needed, builds the Linux plugin and renders the demo
# scenes through it, the way an emulator host loads it; prints the paths of
# the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native
build/kova-replay --info
build/kova-replay --out build/demo-frames
