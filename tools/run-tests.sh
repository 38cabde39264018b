#!/usr/bin/env bash
# Runs every test of the build in $1 (default build/) and ends with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 -j "$(nproc)"
