#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (offscreen, no display).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/build
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j2 --timeout 300 "$@"
