#!/usr/bin/env bash
# The picture gallery: every screen and overlay of the program in English, Farsi, Arabic
# and Kurdish, drawn by the real window (orvshots) on the demo course, into
# BUILD_DIR/shots/ as <screen>-<language>.png, with index.html showing each screen's four
# languages side by side. Usage: tools/shots.sh [BUILD_DIR]   (default build/)
# Each language runs in its own private data folder under a private X server and sound
# server (tests/run-with.sh); as root also in a private network, where the program's host
# names lead to loopback and nothing answers, so nothing leaves the machine. Exit status
# 1 when a screen could not be drawn (index.html says which).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="$(realpath "${1:-build}")"
OUT="$BUILD_DIR/shots"
LANGUAGES=(English Farsi Arabic Kurdi)
PACKAGE="$(bash tools/make-demo-course.sh "$BUILD_DIR")"
rm -rf "$OUT"
mkdir -p "$OUT"
services=(--x --pulse)
[[ "$(id -u)" -eq 0 ]] && services+=(--net)
status=0
for language in "${LANGUAGES[@]}"; do
    echo "shots: $language"
    bash tests/run-with.sh "${services[@]}" -- \
        "$BUILD_DIR/bin/orvshots" "$language" "$OUT" "$PACKAGE" || status=1
done
python3 tools/shots/index.py "$OUT" "${LANGUAGES[@]}"
echo "shots: $OUT/index.html"
exit $status
