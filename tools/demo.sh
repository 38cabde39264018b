#!/usr/bin/env bash
# Starts the player from the build in $1 (default build/).
# Without a display (a headless machine) it runs under a private Xvfb and saves a
# screenshot after a few seconds, so the result can still be looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
BIN="$BUILD_DIR/bin/orvantis"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$BIN"
fi
echo "No display: running under Xvfb; screenshots go to $BUILD_DIR/demo-*.png"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    "$0" & pid=$!
    sleep 4; import -window root "$1/demo-1.png"
    xdotool key Return 2>/dev/null || true
    sleep 3; import -window root "$1/demo-2.png"
    kill $pid' "$BIN" "$BUILD_DIR"
