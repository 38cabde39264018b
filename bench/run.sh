#!/usr/bin/env bash
# Runs the benchmarks of the build in $1 (default build/) one after another and prints their
# reports. Benchmarks measure; they never fail a build for being slow.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
BIN="$BUILD_DIR/bin"

echo "== Course media container: opening a 3-hour item =="
"$BIN/velq_bench" | tee "$BUILD_DIR/bench-velq.txt"

echo
echo "== Course screen: a 2 000-item outline, built and searched (private X server) =="
bash tests/run-with.sh --x -- "$BIN/outline_bench" | tee "$BUILD_DIR/bench-outline.txt"

echo
echo "== Course search in what is said: 2 000 items of 100 cues (private X server) =="
bash tests/run-with.sh --x -- "$BIN/caption_bench" | tee "$BUILD_DIR/bench-captions.txt"

echo
echo "== Captions: the CPU they add while a lesson plays at 1.0x (private X server, null sink) =="
if [[ -x "$BIN/caption_cpu_bench" ]]; then
    bash tests/run-with.sh --x --pulse -- "$BIN/caption_cpu_bench" | tee "$BUILD_DIR/bench-caption-cpu.txt"
else
    echo "caption_cpu_bench not built (configure with -DORV_BUILD_TESTS=ON)"
fi

echo
echo "== The program's own speed on the demo course (private X server, null sink, medians of 5) =="
bash bench/app.sh "$BUILD_DIR" 5

echo
echo "== Media engine beside ffmpeg and mpv (table also in $BUILD_DIR/bench-results.md) =="
bash bench/engine.sh "$BUILD_DIR"

echo "== Download queue throughput beside curl (loopback, test network) =="
if [[ -x "$BIN/queue_bench" ]]; then
    bash tests/run-with.sh --net -- "$BIN/queue_bench" 200
else
    echo "queue_bench not built (configure with -DORV_BUILD_TESTS=ON)"
fi

echo "== Streaming: first picture at 4x the item's bitrate, stalls at 1.2x (tc tbf, test network) =="
# The streaming bench comes with the tests (it starts their download server).
if [[ -x "$BIN/stream_bench" ]]; then
    bash tests/run-with.sh --net --pulse -- "$BIN/stream_bench" "$BIN/velq" 30
else
    echo "stream_bench not built (configure with -DORV_BUILD_TESTS=ON)"
fi
