#!/usr/bin/env bash
# The picture gallery: every screen and overlay of the program in English, Farsi, Arabic
# and Kurdish, drawn by the real window (orvshots) on the demo course, into
# BUILD_DIR/shots/ as <screen>-<language>.png, with index.html showing each screen's four
# languages side by side, and English and Farsi again at 200 % scale in BUILD_DIR/shots/200/.
# Every text of every screen must fit (orvshots checks it; fit-<language>.txt lists what
# does not, under its picture in index.html). Usage: tools/shots.sh [BUILD_DIR]   (default build/)
# Each language runs in its own private data folder under a private X server and sound
# server (tests/run-with.sh); as root also in a private network, where the program's host
# names lead to loopback and nothing answers, so nothing leaves the machine. Exit status
# 1 when a screen could not be drawn or shows text that does not fit (index.html says which).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="$(realpath "${1:-build}")"
OUT="$BUILD_DIR/shots"
LANGUAGES=(English Farsi Arabic Kurdi)
PACKAGE="$(bash tools/make-demo-course.sh "$BUILD_DIR")"
rm -rf "$OUT"
mkdir -p "$OUT"
shots=("$BUILD_DIR/bin/orvshots")
services=(--x --pulse)
if [[ "$(id -u)" -eq 0 ]]; then
    # In the private network the reference download server answers as the download
    # hosts: it trickles the demo course's files (a row at work shows its percentage) and
    # has no file for the made-up row, which fails with 404.
    services+=(--net)
    echo '{"always": {"rate": 40000}}' >"$OUT/.dlscript.json"
    shots=(bash -c '
        python3 tests/net/dlserver.py --root "$0" --hosts 0-19 --script "$1" \
            --cert "$ORV_NET_DIR/server.pem" --key "$ORV_NET_DIR/server.key" \
            >"$ORV_TEST_TMP/dlserver.out" 2>&1 &
        for _ in $(seq 1 200); do
            grep -q ready "$ORV_TEST_TMP/dlserver.out" && break
            sleep 0.1
        done
        ORV_SHOTS_SERVER=1 exec "${@:2}"' "$PACKAGE" "$OUT/.dlscript.json" "${shots[@]}")
fi
status=0
for language in "${LANGUAGES[@]}"; do
    echo "shots: $language"
    bash tests/run-with.sh "${services[@]}" -- "${shots[@]}" "$language" "$OUT" "$PACKAGE" ||
        status=1
done
# The same screens at 200 % scale, in English and Farsi, into 200/: on the same screen the
# window has half as many pixels of its own, as a learner reading at 200 % has.
mkdir -p "$OUT/200"
for language in English Farsi; do
    echo "shots: $language at 200 %"
    QT_SCALE_FACTOR=2 bash tests/run-with.sh "${services[@]}" -- "${shots[@]}" "$language" \
        "$OUT/200" "$PACKAGE" || status=1
done
rm -f "$OUT/.dlscript.json"
python3 tools/shots/index.py "$OUT" "${LANGUAGES[@]}"
python3 tools/shots/index.py "$OUT/200" English Farsi
echo "shots: $OUT/index.html, $OUT/200/index.html"
exit $status
