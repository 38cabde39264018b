#!/usr/bin/env bash
# Starts the player from the build in $1 (default build/) on the demo course: a small
# course package made once with generated media (tools/make-demo-course.sh) and imported
# into a demo data folder under the build, so the learner's own library is never touched.
# Nothing is fetched from a server: the course refresh fails softly and the stored course
# opens. Without a display (a headless machine) it runs under a private X server and
# sound server, opens the course, plays its first lesson for a few seconds and saves
# screenshots, so the result can still be looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="$(realpath "${1:-build}")"
BIN="$BUILD_DIR/bin/orvantis"
PACKAGE="$(bash tools/make-demo-course.sh "$BUILD_DIR")"
export XDG_DATA_HOME="$BUILD_DIR/demo-data"
mkdir -p "$XDG_DATA_HOME"
"$BUILD_DIR/bin/velq" course import "$PACKAGE"
# The demo speaks English unless a language was chosen in it before.
sqlite3 "$XDG_DATA_HOME/Orvantis/vq5.db" \
    "INSERT OR IGNORE INTO configs (key, val) VALUES ('plang', 'English')"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$BIN"
fi
echo "No display: running under a private X server and sound server; screenshots go to $BUILD_DIR/demo-*.png"
# run-with.sh gives the program fresh per-user folders; the demo keeps its own data folder.
bash tests/run-with.sh --x --pulse -- env XDG_DATA_HOME="$XDG_DATA_HOME" bash -c '
    set -u
    "$0" & pid=$!
    shot() { import -window root "$1/demo-$2.png"; }
    win=""
    for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -1)
        [[ -n "$win" ]] && break
        sleep 0.1
    done
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$win")"
    shot "$1" 1
    # The course card is the first in the sidebar (350 px wide at the right); then the
    # first lesson row of the outline.
    xdotool mousemove $((X + WIDTH - 300)) $((Y + 110)) click 1; sleep 3
    shot "$1" 2
    # The first segment opens; its first lesson plays.
    xdotool mousemove $((X + WIDTH - 300)) $((Y + 86)) click 1; sleep 2
    shot "$1" 3
    xdotool mousemove $((X + WIDTH - 300)) $((Y + 150)) click 1; sleep 6
    shot "$1" 4
    kill $pid' "$BIN" "$BUILD_DIR"
