#!/usr/bin/env bash
# The files a desktop reads about the installed program, as the build makes them: the
# desktop entry and the metainfo pass their validators without a warning, the manual
# pages format without one, and the icon exists in every fixed size, square, at its size.
#   desktop-files.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$1/packaging"; bin="$2/packaging"; id=org.orvantis.Orvantis
fail=0
check() { # what, then the command; its output must be empty and its status 0
    local what="$1"; shift
    local out; out="$("$@" 2>&1)"; local rc=$?
    if [[ $rc -ne 0 || -n "$out" ]]; then
        echo "FAIL $what (status $rc):"; echo "$out"; fail=1
    else
        echo "ok   $what"
    fi
}
check "desktop entry" desktop-file-validate "$src/$id.desktop"
# The entry opens what the file manager hands it: one path.
check "desktop entry takes a path" grep -qx 'Exec=orvantis %f' "$src/$id.desktop"
# Its summary line is printed even when all is well: only errors and warnings count.
check "metainfo" bash -c "appstreamcli validate --no-net '$bin/$id.metainfo.xml' | grep -E '^[EW]:'; [[ \${PIPESTATUS[0]} -eq 0 ]]"
for page in orvantis velq; do
    check "manual page $page" bash -c "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$bin/$page.1.gz' 2>&1 >/dev/null"
done
for size in 16 22 24 32 48 64 128 256 512; do
    png="$bin/icons/$size/$id.png"
    check "icon $size" bash -c "[[ \"\$(identify -format '%wx%h' '$png')\" == ${size}x${size} ]]"
done
exit $fail
