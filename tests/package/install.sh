#!/usr/bin/env bash
# The Debian package installed for real on this machine with apt (as CI runs the tests:
# as root), then used and removed: apt takes it with its declared dependencies; the
# installed velq builds and imports the demo course; the installed player starts under the
# test's X server and shows its window; the installed desktop entry's command, given the
# demo package's course.json, imports the course into a fresh library; after the purge no
# file of the package is left and the desktop's menu caches no longer name it.
#   install.sh SOURCE_DIR BUILD_DIR
# Needs root and the services of run-with.sh --x. Exits 77 (skipped) when not root.
set -uo pipefail
src="$1"; build="$(realpath "$2")"
t="${ORV_TEST_TMP:?run through tests/run-with.sh}"
id=org.orvantis.Orvantis
# Another apt or dpkg may hold the lock (an upgrade, another job): wait for it.
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q "$@"; }

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "skipped: installing a package needs root"; exit 77; }
if dpkg-query -W -f='${Status}' orvantis 2>/dev/null | grep -q "installed"; then
    fail "orvantis is installed on this machine already; the test would remove it"
fi

# The package, made as make package makes it.
cpack --config "$build/CPackConfig.cmake" -B "$t/pkg" >"$t/cpack.log" 2>&1 ||
    { cat "$t/cpack.log"; fail "cpack"; }
deb="$(ls "$t"/pkg/orvantis_*.deb)" || fail "no package made"
echo "package: $deb"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//' >"$t/depends"
for need in libqt5sql5-sqlite libqt5multimedia5-plugins 'libavcodec59' 'libqt5widgets5' \
    'libc6'; do
    grep -q "^$need\b" "$t/depends" || { cat "$t/depends"; fail "Depends lacks $need"; }
done

pids=()
installed=0
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    # Whatever step failed, what this test installed goes.
    if [[ $installed -eq 1 ]] && dpkg-query -W -f='${Status}' orvantis 2>/dev/null | grep -q "installed"; then
        apt_get purge orvantis >/dev/null 2>&1
    fi
    if [[ -n "${pulled:-}" ]]; then apt_get purge $pulled >/dev/null 2>&1; fi
}
trap cleanup EXIT

# What apt pulls in besides the package goes again at the end.
dpkg-query -W -f='${Package}\n' | sort >"$t/before"
apt_get install "$deb" >"$t/apt.log" 2>&1 || { cat "$t/apt.log"; fail "apt-get install"; }
installed=1
dpkg-query -W -f='${Package}\n' | sort >"$t/after"
pulled="$(comm -13 "$t/before" "$t/after" | grep -vx orvantis | tr '\n' ' ')"
[[ -n "$pulled" ]] && echo "pulled in: $pulled"

dpkg -L orvantis | sort >"$t/list"
files=()
while read -r f; do [[ -f "$f" || -L "$f" ]] && files+=("$f"); done <"$t/list"
for want in /usr/bin/orvantis /usr/bin/velq /usr/share/applications/$id.desktop \
    /usr/share/metainfo/$id.metainfo.xml /usr/share/man/man1/velq.1.gz \
    /usr/share/man/man1/orvantis.1.gz /usr/share/icons/hicolor/48x48/apps/$id.png \
    /usr/share/icons/hicolor/256x256/apps/$id.png /usr/share/icons/hicolor/scalable/apps/$id.svg; do
    grep -qx "$want" "$t/list" || fail "the package lacks $want"
    [[ -e "$want" ]] || fail "$want is not on disk"
done
echo "installed ${#files[@]} files"
# The desktop learnt of the entry (desktop-file-utils' trigger).
grep -q "$id.desktop" /usr/share/applications/mimeinfo.cache || fail "mimeinfo.cache lacks the entry"

# The installed velq builds the demo course and imports it into the learner's library.
mkdir -p "$t/demo/bin" && ln -s /usr/bin/velq "$t/demo/bin/velq"
package="$(bash "$src/tools/make-demo-course.sh" "$t/demo")" || fail "the demo course"
velq course import "$package" || fail "velq course import"
db="$XDG_DATA_HOME/Orvantis/vq5.db"
[[ "$(sqlite3 "$db" 'SELECT count(*) FROM courses')" == 1 ]] || fail "no course after the import"
sqlite3 "$db" "INSERT OR REPLACE INTO configs(key, val) VALUES('plang', 'English')"

# wait_window PID: the program's visible window, within a minute.
wait_window() {
    local w
    for _ in $(seq 600); do
        w="$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1)"
        [[ -n "$w" ]] && { echo "$w"; return 0; }
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
orvantis &
pids+=($!)
w="$(wait_window $!)" || fail "the installed player showed no window"
[[ "$(xdotool getwindowname "$w")" == Orvantis ]] || fail "window named $(xdotool getwindowname "$w")"
echo "the player's window is up"
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null

# The desktop entry's command, as a file manager runs it on the package's course.json,
exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/$id.desktop)"
# in a library of the same learner without the course.
second="$t/second/Orvantis"
mkdir -p "$second"
sqlite3 "$db" ".backup '$second/vq5.db'"
sqlite3 "$second/vq5.db" "DELETE FROM courses"
export XDG_DATA_HOME="$t/second"
${exec_line/\%f/$package/course.json} &
pids+=($!)
w="$(wait_window $!)" || fail "the desktop entry's command showed no window"
for _ in $(seq 600); do
    n="$(sqlite3 "$XDG_DATA_HOME/Orvantis/vq5.db" 'SELECT count(*) FROM courses' 2>/dev/null)"
    [[ "$n" == 1 ]] && break
    sleep 0.1
done
[[ "$n" == 1 ]] || fail "the desktop entry's command imported nothing"
echo "the desktop entry imported the course"
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null

# Removed: no file of the list is left, and the menu caches forgot the entry.
apt_get purge orvantis >"$t/purge.log" 2>&1 || { cat "$t/purge.log"; fail "apt-get purge"; }
if [[ -n "$pulled" ]]; then
    apt_get purge $pulled >>"$t/purge.log" 2>&1 || fail "purging $pulled"
    pulled=""
fi
dpkg-query -W -f='${Status}' orvantis 2>/dev/null | grep -q "installed" && fail "still installed"
for f in "${files[@]}"; do [[ -e "$f" || -L "$f" ]] && fail "$f is left behind"; done
grep -q "$id" /usr/share/applications/mimeinfo.cache 2>/dev/null && fail "mimeinfo.cache still names it"
dpkg-query -W -f='${Package}\n' | sort >"$t/end"
cmp -s "$t/before" "$t/end" || { diff "$t/before" "$t/end"; fail "the installed packages differ"; }
echo "removed, nothing left"
