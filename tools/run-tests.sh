#!/usr/bin/env bash
# Runs every test of the build in $1 (default build/) and ends with ctest's summary.
# Before ctest, a short fuzz pass over the velq reader and the course document (see fuzz_pass).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"

# Fuzzes the velq reader and byte source, then the course document (its texts, outline,
# HTML and picture names), with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# built with clang-14 in build-fuzz/. The two share ORV_FUZZ_SECONDS (default 75): three
# fifths to the reader, the rest to the document. A finding is written to the target's
# regressions folder (tests/fuzz/regressions/, tests/fuzz/course-regressions/), where ctest
# replays it from then on, and fails this run.
fuzz_pass() {
    local dir=build-fuzz seconds="${ORV_FUZZ_SECONDS:-75}"
    local velq_seconds=$((seconds * 3 / 5))
    local course_seconds=$((seconds - velq_seconds))
    echo "== fuzz pass: velq reader ${velq_seconds} s, course document ${course_seconds} s =="
    mkdir -p "$dir"
    if ! CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DORV_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$dir/configure.log" 2>&1 ||
        ! cmake --build "$dir" --target velq_fuzz course_fuzz -j "$(nproc)" >"$dir/build.log" 2>&1; then
        echo "fuzz pass: cannot build velq_fuzz and course_fuzz (see $dir/configure.log, $dir/build.log)"
        tail -n 20 "$dir/build.log" 2>/dev/null || true
        return 1
    fi
    rm -rf "$dir/seeds"
    if ! bash tests/fuzz/make-seeds.sh "$dir/seeds" "$BUILD_DIR/bin/velq" >"$dir/seeds.log" 2>&1; then
        echo "fuzz pass: cannot make the seed corpus (see $dir/seeds.log)"
        return 1
    fi
    mkdir -p "$dir/corpus" "$dir/course-corpus"
    local status=0
    fuzz_one velq "$velq_seconds" 1000000 tests/fuzz/regressions/ \
        "$dir/corpus" "$dir/seeds" tests/fuzz/seeds tests/fuzz/regressions || status=1
    # The toolkit's font library keeps its caches to the end of the process: not leaks.
    (
        # No leak search here: the toolkit's JSON reader leaks the first value of a key
        # written twice when it is an array or object, and its stacks end inside the
        # toolkit, where they cannot be told from the program's own.
        export ASAN_OPTIONS="detect_leaks=0"
        fuzz_one course "$course_seconds" 65536 tests/fuzz/course-regressions/ \
            "$dir/course-corpus" tests/fuzz/course-seeds tests/fuzz/course-regressions
    ) || status=1
    return $status
}

# fuzz_one <target> <seconds> <max_len> <artifact prefix> <corpus folders...>
fuzz_one() {
    local name=$1 seconds=$2 max_len=$3 artifacts=$4 dir=build-fuzz
    shift 4
    local rc=0
    "$dir/bin/${name}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=25 \
        -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$artifacts" \
        "$@" >"$dir/$name-fuzz.log" 2>&1 || rc=$?
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done ' "$dir/$name-fuzz.log" || true
    grep -E 'cov: [0-9]+' "$dir/$name-fuzz.log" | tail -n 1 || true
    if [[ $rc -ne 0 ]]; then
        echo "fuzz pass: $name FINDING (exit $rc); input saved under $artifacts:"
        grep -E 'ERROR|SUMMARY|Test unit written|course fuzz:' "$dir/$name-fuzz.log" | head -n 20 || true
        return 1
    fi
    echo "fuzz pass: $name, no findings"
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
