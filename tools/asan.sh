#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs the whole test suite there, one test at a time. Fails when a test fails or when
# any instrumented process (a test, the program or a tool a test starts) writes a report.
#
# GCC with -fsanitize=address,undefined -g -O1 (ORV_ASAN in CMakeLists.txt); Qt, FFmpeg
# and the system libraries stay uninstrumented. tests/lsan.supp names the few libraries
# whose own allocations live until the process ends (leaks reported inside them only).
#
# Environment:
#   ORV_ASAN_DIR      build folder (default build-asan)
#   ORV_ASAN_JOBS     compile jobs (default: number of cores)
#   ORV_ASAN_SCALE    test time-out multiplier (default 3): the checks slow code 2-3 times
#   ORV_ASAN_TESTS    ctest -R expression to run only some tests
# Reports end up in <build>/asan-logs/asan.<program>.<pid>.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dir="${ORV_ASAN_DIR:-build-asan}"
jobs="${ORV_ASAN_JOBS:-$(nproc)}"
scale="${ORV_ASAN_SCALE:-3}"
only="${ORV_ASAN_TESTS:-}"
logs="$root/$dir/asan-logs"

t0=$(date +%s)
echo "== asan: configure and build $dir (gcc, -fsanitize=address,undefined) =="
mkdir -p "$dir"
if ! cmake -S . -B "$dir" -G Ninja -DORV_ASAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >"$dir/configure.log" 2>&1; then
    tail -n 30 "$dir/configure.log"
    echo "asan: configure failed (see $dir/configure.log)"
    exit 1
fi
# The build runs instrumented tools of its own (the icon renderer): the same library
# suppressions apply, or a cache Qt keeps for the life of the process stops the build.
if ! LSAN_OPTIONS="suppressions=$root/tests/lsan.supp print_suppressions=0" \
    cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1; then
    grep -E 'error|FAILED' "$dir/build.log" | head -n 30 || true
    echo "asan: build failed (see $dir/build.log)"
    exit 1
fi
t1=$(date +%s)
echo "asan: configure and build took $((t1 - t0)) s"

python3 tools/scale-timeouts.py "$dir" "$scale" asan

rm -rf "$logs"
mkdir -p "$logs"
# Reports go to files as well as to the test's output, so that a report from a program a
# test starts counts even when the test does not look at its exit code.
export ASAN_OPTIONS="detect_leaks=1 abort_on_error=0 exitcode=66 log_path=$logs/asan log_exe_name=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 log_path=$logs/ubsan log_exe_name=1 ${UBSAN_OPTIONS:-}"
# A leak does not change the exit code: the report files decide, so that a leak of
# unloaded library code (which no suppression can name) does not fail its test.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp print_suppressions=0 exitcode=0 ${LSAN_OPTIONS:-}"
select=()
[[ -n "$only" ]] && select+=(-R "$only")
echo "== asan: run ctest ${select[*]} (time-outs x$scale) =="
ctest_status=0
ctest --test-dir "$dir" "${select[@]}" -j 1 --output-on-failure || ctest_status=$?
t2=$(date +%s)
echo "asan: tests took $((t2 - t1)) s"

# Every report counts, except leaks allocated wholly in library code unloaded before the
# leak check (see tools/asan-reports.py).
reports_status=0
python3 tools/asan-reports.py "$logs" || reports_status=$?
if ((reports_status != 0)); then
    echo "full reports: $logs/"
fi
if ((reports_status != 0 || ctest_status != 0)); then
    echo "asan: FAILED (reports: exit $reports_status, ctest exit: $ctest_status)"
    exit 1
fi
echo "asan: no reports"
