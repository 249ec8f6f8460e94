#!/usr/bin/env bash
# Builds Tolvix and runs every test (widget tests on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" --timeout 300
