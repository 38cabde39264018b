#!/usr/bin/env bash
# Draws the main screens of the real window (orvshots with ORV_SHOTS_MAIN) at 100 %, 150 %
# and 200 % scale in English and in Farsi, each in its own private X server, sound server
# and data folder, and fails when a screen could not be drawn or shows text that does
# not fit (the gallery's fit-<language>.txt lists it).
# Usage: tests/shots/fit.sh BUILD_DIR
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="$(realpath "$1")"
# The pictures stay in ORV_SHOT_DIR when it is set, to be looked at.
OUT="${ORV_SHOT_DIR:-${ORV_TEST_TMP:-$(mktemp -d)}}/fit"
PACKAGE="$(bash tools/make-demo-course.sh "$BUILD_DIR")" || exit 1
services=(--x --pulse)
# As root, in a private network where the program's host names lead nowhere.
[[ "$(id -u)" -eq 0 ]] && services+=(--net)
status=0
for percent in 100 150 200; do
    scale="$(awk "BEGIN {print $percent / 100}")"
    for language in English Farsi; do
        dir="$OUT/$percent"
        mkdir -p "$dir"
        if ! QT_SCALE_FACTOR=$scale ORV_SHOTS_MAIN=1 \
            bash tests/run-with.sh "${services[@]}" -- \
            "$BUILD_DIR/bin/orvshots" "$language" "$dir" "$PACKAGE"; then
            echo "fit: $language at $percent %: failed"
            cat "$dir/fit-$language.txt" 2>/dev/null
            grep -v $'\tok$' "$dir/screens-$language.txt" 2>/dev/null
            status=1
        else
            echo "fit: $language at $percent %: $(wc -l <"$dir/screens-$language.txt") screens fit"
        fi
    done
done
exit $status
