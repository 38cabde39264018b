#!/usr/bin/env bash
# Runs every test of the build in $1 (default build/) and ends with ctest's summary.
# Before ctest, a short fuzz pass over the velq reader (see fuzz_pass).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"

# Fuzzes the velq reader and byte source for ORV_FUZZ_SECONDS (default 75) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, built with clang-14 in build-fuzz/.
# A finding is written to tests/fuzz/regressions/, where ctest replays it from then on,
# and fails this run.
fuzz_pass() {
    local dir=build-fuzz seconds="${ORV_FUZZ_SECONDS:-75}"
    echo "== fuzz pass: velq reader, ${seconds} s =="
    mkdir -p "$dir"
    if ! CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DORV_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$dir/configure.log" 2>&1 ||
        ! cmake --build "$dir" --target velq_fuzz -j "$(nproc)" >"$dir/build.log" 2>&1; then
        echo "fuzz pass: cannot build velq_fuzz (see $dir/configure.log, $dir/build.log)"
        tail -n 20 "$dir/build.log" 2>/dev/null || true
        return 1
    fi
    rm -rf "$dir/seeds"
    if ! bash tests/fuzz/make-seeds.sh "$dir/seeds" "$BUILD_DIR/bin/velq" >"$dir/seeds.log" 2>&1; then
        echo "fuzz pass: cannot make the seed corpus (see $dir/seeds.log)"
        return 1
    fi
    mkdir -p "$dir/corpus"
    local rc=0
    "$dir/bin/velq_fuzz" -max_total_time="$seconds" -max_len=1000000 -timeout=25 \
        -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix=tests/fuzz/regressions/ \
        "$dir/corpus" "$dir/seeds" tests/fuzz/seeds tests/fuzz/regressions \
        >"$dir/fuzz.log" 2>&1 || rc=$?
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done ' "$dir/fuzz.log" || true
    grep -E 'cov: [0-9]+' "$dir/fuzz.log" | tail -n 1 || true
    if [[ $rc -ne 0 ]]; then
        echo "fuzz pass: FINDING (exit $rc); input saved under tests/fuzz/regressions/:"
        grep -E 'ERROR|SUMMARY|Test unit written' "$dir/fuzz.log" | head -n 20 || true
        return 1
    fi
    echo "fuzz pass: no findings"
}

fuzz_status=0
fuzz_pass || fuzz_status=1

ctest_status=0
# One test at a time: the sound, picture and network tests wait on real time, and on two
# cores a neighbour's load only makes them slower to say the same thing.
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 -j "${ORV_TEST_JOBS:-1}" || ctest_status=$?
# ctest's summary stays the last output; a fuzz failure was reported above it.
if [[ $fuzz_status -ne 0 ]]; then exit 1; fi
exit "$ctest_status"
