#!/usr/bin/env bash
# The program's own speed on the demo course, five runs of bench/app_bench (medians and
# spread in $BUILD/bench-app.txt): process start to the courses list, a click on the course
# card to its outline, a click on a lesson to its first picture, a click on the next lesson
# while one plays to its first picture. With the program's own marks (ORV_TRACE_TIMES) of the
# last run, to tell where each goes.
# It runs under a private X server, sound server, session bus and network: the course
# server's name leads nowhere there, so the course refresh fails at once and the stored
# course opens, as it does offline.
#   bench/app.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="$(realpath "${1:-build}")"
RUNS="${2:-5}"

if [[ "${ORV_BENCH_INSIDE:-}" != 1 ]]; then
    PACKAGE="$(bash tools/make-demo-course.sh "$BUILD_DIR" | tail -n 1)"
    ORV_BENCH_INSIDE=1 ORV_DEMO_PACKAGE="$PACKAGE" \
        bash tests/run-with.sh --x --pulse --dbus --net -- bash bench/app.sh "$@"
    exit 0
fi

# --- inside the private services ---
OUT="$BUILD_DIR/bench-app"
mkdir -p "$OUT"
DATA="$XDG_DATA_HOME/Orvantis"
"$BUILD_DIR/bin/velq" course import "$ORV_DEMO_PACKAGE" >/dev/null
sqlite3 "$DATA/vq5.db" "INSERT OR IGNORE INTO configs (key, val) VALUES ('plang', 'English')"
# Every run starts from the same library: a run leaves the lessons' positions behind.
rm -rf "$OUT/data" && cp -a "$DATA" "$OUT/data"
: >"$OUT/results.txt"
for i in $(seq 1 "$RUNS"); do
    rm -rf "$DATA" && cp -a "$OUT/data" "$DATA"
    # The clock is read just before the process starts, as for mpv in bench/engine.sh.
    if ORV_BENCH_T0="$(date +%s%N)" ORV_TRACE_TIMES=1 "$BUILD_DIR/bin/app_bench" \
        >"$OUT/run$i.out" 2>"$OUT/run$i.err"; then
        sed "s/^= \([a-z_]*\) /\1.$i /" "$OUT/run$i.out" >>"$OUT/results.txt"
    else
        echo "app.sh: run $i failed:" >&2
        tail -n 5 "$OUT/run$i.err" >&2
    fi
done
python3 - "$OUT/results.txt" "$RUNS" <<'PY' | tee "$BUILD_DIR/bench-app.txt"
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    key, value = line.split()
    values.setdefault(key.rsplit(".", 1)[0], []).append(float(value))
rows = [("start_to_list_ms", "process start to the courses list shown", 300),
        ("start_to_main_ms", "  of it: process start to main (loading the libraries)", None),
        ("card_to_outline_ms", "click on the course card to its outline shown", 100),
        ("lesson_to_picture_ms", "click on a lesson (complete cache file) to its first picture", 150),
        ("next_to_picture_ms", "click on the next lesson while one plays to its first picture", 150)]
print(f"| figure (medians of {sys.argv[2]} runs) | ms | fastest-slowest | target | |")
print("|---|---|---|---|---|")
for key, text, limit in rows:
    found = values.get(key, [])
    target = f"< {limit}" if limit else ""
    if not found:
        print(f"| {text} | n/a | | {target} | |")
        continue
    m = statistics.median(found)
    verdict = ("met" if m < limit else "MISSED") if limit else ""
    print(f"| {text} | {m:.1f} | {min(found):.1f}-{max(found):.1f} | {target} | {verdict} |")
PY
echo
echo "Where the time goes (the program's marks in the last run, ms since main):"
grep '^orv-time ' "$OUT/run$RUNS.err" || true
