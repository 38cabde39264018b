#!/usr/bin/env bash
# Builds the engine tests (labels unit, audio, video, net) with ThreadSanitizer in
# build-tsan/ and runs them one at a time. Fails when a test fails or when any
# instrumented process (a test, or a tool a test starts) writes a TSan report.
#
# Clang 14 with -fsanitize=thread -g -O1 (ORV_TSAN in CMakeLists.txt); Qt, FFmpeg and
# PulseAudio stay uninstrumented. tools/tsan-qt-sync.cpp tells TSan about Qt's
# QMutex and QWaitCondition; tests/tsan.supp holds the few suppressions, each for a
# report that lies wholly inside one of those libraries.
#
# Environment:
#   ORV_TSAN_DIR      build folder (default build-tsan)
#   ORV_TSAN_JOBS     compile jobs (default: number of cores)
#   ORV_TSAN_SCALE    test time-out multiplier (default 4): TSan runs code 5-15 times slower
#   ORV_TSAN_SLOWDOWN exported as ORV_TEST_SLOWDOWN (default 3): tests whose random moments
#                     must fall inside a slowed-down program (the report soak) stretch them
#   ORV_TSAN_LABELS   ctest label expression (default 'unit|audio|video|net')
#   ORV_TSAN_TESTS    ctest -R expression to run only some of them
# Reports end up in <build>/tsan-logs/tsan.<program>.<pid>, one file per process that had one.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dir="${ORV_TSAN_DIR:-build-tsan}"
jobs="${ORV_TSAN_JOBS:-$(nproc)}"
scale="${ORV_TSAN_SCALE:-4}"
labels="${ORV_TSAN_LABELS:-unit|audio|video|net}"
only="${ORV_TSAN_TESTS:-}"
export ORV_TEST_SLOWDOWN="${ORV_TSAN_SLOWDOWN:-3}"
logs="$root/$dir/tsan-logs"

stamp() { date +%s; }
t0=$(stamp)

echo "== tsan: configure $dir (clang-14, -fsanitize=thread) =="
mkdir -p "$dir"
if ! CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DORV_TSAN=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$dir/configure.log" 2>&1; then
    tail -n 30 "$dir/configure.log"
    echo "tsan: configure failed (see $dir/configure.log)"
    exit 1
fi

# The programs the selected tests run: every test command names its program after `--`
# (tests/run-with.sh ... -- <program>); one built here is the target of that name, and
# the others (a script test's interpreter) need no build.
# The installed files' check (icons, manual pages, desktop entry) runs no thread of ours,
# and its files are made by the packaging build, not by the tests' targets.
select=(-L "$labels" -E '^desktop_files$')
[[ -n "$only" ]] && select+=(-R "$only")
mapfile -t targets < <(ctest --test-dir "$dir" -N "${select[@]}" --show-only=json-v1 | python3 -c '
import json, os, sys
bindir = os.path.realpath(sys.argv[1]) + os.sep
seen = []
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command", [])
    prog = os.path.realpath(cmd[cmd.index("--") + 1] if "--" in cmd else cmd[0])
    name = os.path.basename(prog)
    if prog.startswith(bindir) and name not in seen:
        seen.append(name)
print("\n".join(seen))' "$dir")
if ((${#targets[@]} == 0)); then
    echo "tsan: no tests match labels '$labels'${only:+ and '$only'}"
    exit 1
fi

echo "== tsan: build ${targets[*]} (-j $jobs) =="
if ! cmake --build "$dir" -j "$jobs" --target "${targets[@]}" >"$dir/build.log" 2>&1; then
    grep -E 'error|FAILED' "$dir/build.log" | head -n 30 || true
    echo "tsan: build failed (see $dir/build.log)"
    exit 1
fi
t1=$(stamp)
echo "tsan: configure and build took $((t1 - t0)) s"

python3 tools/scale-timeouts.py "$dir" "$scale" tsan

rm -rf "$logs"
mkdir -p "$logs"
# halt_on_error=0: a test goes on after a report, so one run shows them all; exitcode=66
# then fails that test. The reports are also kept in files, so that a report from a tool
# that a test starts (velq) is counted even when the test does not look at its exit code.
# ignore_noninstrumented_modules=1: the memory calls (memcpy, malloc, free...) that Qt,
# FFmpeg and the sound and window system libraries make themselves are not tracked. They
# hand data between threads under their own locks and atomics, which TSan cannot see
# inside an uninstrumented library; the project's own accesses, and every lock taken
# through the shim, are still tracked.
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp ignore_noninstrumented_modules=1 second_deadlock_stack=1 history_size=4 halt_on_error=0 exitcode=66 log_path=$logs/tsan log_exe_name=1 ${TSAN_OPTIONS:-}"
echo "== tsan: run ctest -L '$labels'${only:+ -R '$only'} (time-outs x$scale) =="
ctest_status=0
ctest --test-dir "$dir" "${select[@]}" -j 1 --output-on-failure --timeout $((600 * scale)) ||
    ctest_status=$?
t2=$(stamp)
echo "tsan: tests took $((t2 - t1)) s"

shopt -s nullglob
reports=("$logs"/tsan.*)
count=0
if ((${#reports[@]})); then
    count=$(cat "${reports[@]}" | grep -c '^WARNING: ThreadSanitizer:' || true)
fi
if ((count > 0)); then
    echo "== tsan: $count report(s) in ${#reports[@]} process(es) =="
    cat "${reports[@]}" | grep -E '^SUMMARY: ThreadSanitizer:' |
        sed -E 's/ \(BuildId: [0-9a-f]+\)//; s/\+0x[0-9a-f]+//' | sort | uniq -c | sort -rn
    echo "full reports: $logs/"
fi
if ((count > 0 || ctest_status != 0)); then
    echo "tsan: FAILED (reports: $count, ctest exit: $ctest_status)"
    exit 1
fi
echo "tsan: no reports"
