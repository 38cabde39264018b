#!/usr/bin/env bash
# Starts the player from the build in $1 (default build/) on a demo lecture clip: a short
# generated video packed as a cache file, played through the program's debug entry
# (ORVANTIS_PLAY_FILE), so nothing is fetched from a server.
# Without a display (a headless machine) it runs under a private Xvfb and saves
# screenshots after a few seconds, so the result can still be looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
BIN="$BUILD_DIR/bin/orvantis"
DEMO_DIR="$BUILD_DIR/demo"
CLIP="$DEMO_DIR/0de0000000000000000000d1.velq"
if [[ ! -s "$CLIP" ]]; then
    mkdir -p "$DEMO_DIR"
    ffmpeg -y -v error -f lavfi -i "testsrc2=size=1280x720:rate=30" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 60 \
        -c:v libx264 -preset veryfast -bf 0 -g 60 -pix_fmt yuv420p -c:a aac -shortest \
        "$DEMO_DIR/demo.mp4"
    "$BUILD_DIR/bin/velq" pack "$DEMO_DIR/demo.mp4" "$CLIP"
fi
export ORVANTIS_PLAY_FILE="$(realpath "$CLIP")"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$BIN"
fi
echo "No display: running under a private Xvfb and sound server; screenshots go to $BUILD_DIR/demo-*.png"
bash tests/run-with.sh --x --pulse -- bash -c '
    "$0" & pid=$!
    sleep 4; import -window root "$1/demo-1.png"
    xdotool key Return 2>/dev/null || true   # the first start asks for the language
    sleep 6; import -window root "$1/demo-2.png"
    kill $pid' "$(realpath "$BIN")" "$(realpath "$BUILD_DIR")"
