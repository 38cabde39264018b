#!/usr/bin/env bash
# Runs the benchmarks of the build in $1 (default build/) one after another and prints their
# reports. Benchmarks measure; they never fail a build for being slow.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
BIN="$BUILD_DIR/bin"

echo "== Course media container: opening a 3-hour item =="
"$BIN/velq_bench"
