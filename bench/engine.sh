#!/usr/bin/env bash
# The engine side by side with its anchors, on the same content, in one run:
#   ours      enginebench: the real Decoder, Player and software surface (bench/enginebench)
#   ffmpeg    -threads 1 decode alone (the decoder's own limit), and with the software
#             surface's own work (scale to 1280x720 bicubic, convert to RGB32), single-threaded;
#             and the same work on as many threads as ours (decoder and sliced scaler, as
#             enginebench --threads reports them), the fair anchor
#   mpv       --vo=x11 at 1280x720 with --ao=pulse at speeds 1, 2 and 4; --frames=1 for the
#             time to the first picture; --vo=gpu --frames=1 beside our OpenGL surface
# Everything plays under one private X server and one private sound server (null sink).
# Writes $BUILD/bench-engine/results.txt (one "name value" a line), the profiles, and the
# table $BUILD/bench-results.md, which it also prints.
#   bench/engine.sh [BUILD_DIR] [--quick]   (--quick: fewer repeats, for trying it out)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
QUICK="${2:-}"

if [[ "${ORV_BENCH_INSIDE:-}" != 1 ]]; then
    bash bench/make-content.sh "$BUILD_DIR"
    mkdir -p "$BUILD_DIR/bench-engine"
    # A session bus, as every desktop has: without one, Qt's accessibility bridge forks
    # dbus-launch when the first window shows, a cost no desktop user pays (mpv does
    # not use the bus).
    ORV_BENCH_INSIDE=1 bash tests/run-with.sh --x --pulse --dbus -- bash bench/engine.sh "$@"
    python3 bench/engine_table.py "$BUILD_DIR/bench-engine/results.txt" \
        "$BUILD_DIR/bench-results.md" "$BUILD_DIR/bench-velq.txt"
    exit 0
fi

# --- inside the private X server and sound server ---
BIN="$BUILD_DIR/bin"
CONTENT="$BUILD_DIR/bench-content"
WORK="$BUILD_DIR/bench-engine"
RESULTS="$WORK/results.txt"
MP4="$CONTENT/lecture1080.mp4"
VELQ="$CONTENT/0b0e0c0a0f0e0d0c0b0a0108.velq"
VELQ720="$CONTENT/0b0e0c0a0f0e0d0c0b0a0072.velq"
PULSE_LOG="$ORV_TEST_TMP/pulse.log"
: >"$RESULTS"
repeats=3
[[ "$QUICK" == --quick ]] && repeats=1

# The sound server reports every stream that runs dry at its debug level.
pacmd set-log-level 4 >/dev/null
XVFB_PID="$(pgrep -P "$PPID" -x Xvfb | head -n1 || true)"
PULSE_PID="$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null || true)"
TICK="$(getconf CLK_TCK)"

put() { echo "$1 $2" >>"$RESULTS"; }
calc() { awk "BEGIN { print $* }"; }
ticks() { # CPU ticks of a process so far (0 when unknown)
    if [[ -n "$1" && -r /proc/$1/stat ]]; then awk '{print $14 + $15}' "/proc/$1/stat"; else echo 0; fi
}
# put_figures FILE PREFIX: records each "= key value" line of FILE as PREFIXkey
put_figures() { grep '^= ' "$1" | while read -r _ k v; do put "$2$k" "$v"; done; }
log_size() { stat -c %s "$PULSE_LOG" 2>/dev/null || echo 0; }
underruns_since() { tail -c +"$(($1 + 1))" "$PULSE_LOG" 2>/dev/null | grep -c "underrun of '" || true; }
media_seconds() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }

# timed NAME CMD...: runs CMD under /usr/bin/time and records NAME.cpu (user + system
# seconds), NAME.wall, NAME.rss_mb, and what the X server and the sound server spent meanwhile.
timed() {
    local name="$1"; shift
    local x0 p0 l0 out="$WORK/$name.time"
    x0="$(ticks "$XVFB_PID")"; p0="$(ticks "$PULSE_PID")"; l0="$(log_size)"
    /usr/bin/time -o "$out" -f "%U %S %e %M" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" ||
        { echo "engine.sh: $name failed:" >&2; tail -n 5 "$WORK/$name.err" >&2; return 0; }
    read -r u s e m <"$out"
    put "$name.cpu" "$(calc "$u + $s")"
    put "$name.wall" "$e"
    put "$name.rss_mb" "$(calc "$m / 1024")"
    put "$name.xserver_cpu" "$(calc "($(ticks "$XVFB_PID") - $x0) / $TICK")"
    put "$name.sound_server_cpu" "$(calc "($(ticks "$PULSE_PID") - $p0) / $TICK")"
    put "$name.underruns" "$(underruns_since "$l0")"
}
# wall_ms CMD...: wall milliseconds of one run of CMD
wall_ms() {
    local t0 t1
    t0="$(date +%s%N)"; "$@" >/dev/null 2>&1; t1="$(date +%s%N)"
    echo "$(((t1 - t0) / 1000000))"
}

put media_s "$(media_seconds "$MP4")"
put frames "$(ffprobe -v error -select_streams v -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$MP4")"

# The scaler path our engine picks here, so that ffmpeg can run its graph on the same one.
nogather=()
if "$BIN/enginebench" --scaler-path | grep -q '^= scaler_avoids_gathers 1'; then
    nogather=(-cpuflags +slowgather)
    put scaler_avoids_gathers 1
else
    put scaler_avoids_gathers 0
fi

echo "-- anchors: ffmpeg, single-threaded" >&2
FF=(ffmpeg -nostdin -v error -threads 1)
SCALE="scale=1280:720:flags=bicubic,format=rgb32"
# The threads our video path works on: its decoder's and its scaler's slices.
THREADS_OUT="$("$BIN/enginebench" --threads)"
DECODER_THREADS="$(awk '$2 == "decoder_threads" { print $3 }' <<<"$THREADS_OUT")"
SLICES="$(awk '$2 == "slice_threads" { print $3 }' <<<"$THREADS_OUT")"
put decoder_threads "$DECODER_THREADS"
put slice_threads "$SLICES"
OVERLAY="color=c=black@0:s=2x2,format=yuva420p[o];[0:v][o]overlay=x=0:y=0:eval=init:shortest=1"
for i in $(seq 1 "$repeats"); do
    timed "ffmpeg_decode.$i" "${FF[@]}" -i "$MP4" -an -f null -
    timed "ffmpeg_scale.$i" "${FF[@]}" -i "$MP4" -an -filter_threads 1 -vf "$SCALE" -f null -
    timed "ffmpeg_audio.$i" "${FF[@]}" -i "$MP4" -vn -f null -
    # The same with the scaler's horizontal filter kept off gather instructions, as our
    # engine does where it measured that path to be faster.
    timed "ffmpeg_scale_nogather.$i" "${FF[@]}" -cpuflags +slowgather -i "$MP4" -an \
        -filter_threads 1 -vf "$SCALE" -f null -
    # ffmpeg doing all of our video graph's work on this clip, whose overlay is wholly
    # transparent (so our graph leaves it out): the scaler sliced over as many threads as
    # ours uses (the cores, at most 4), on the scaler path our engine chose. The rest of
    # ours is presentation.
    timed "ffmpeg_graph.$i" "${FF[@]}" "${nogather[@]}" -i "$MP4" -an -filter_threads "$SLICES" \
        -vf "$SCALE" -f null -
    # The fair anchor: the decoder on our decoder's threads, the graph and its scaler (the
    # scale filter hands the graph's thread count to the scaler) on our slice threads.
    timed "ffmpeg_same_threads.$i" ffmpeg -nostdin -v error -threads "$DECODER_THREADS" \
        "${nogather[@]}" -i "$MP4" -an -filter_threads "$SLICES" -vf "$SCALE" -f null -
    # What two choices of our video graph cost, measured on ffmpeg itself: the scaler
    # sliced over 4 threads, and a transparent 2x2 overlay laid over every picture.
    timed "ffmpeg_scale4.$i" "${FF[@]}" -i "$MP4" -an -filter_threads 4 -vf "$SCALE" -f null -
    timed "ffmpeg_overlay.$i" "${FF[@]}" -i "$MP4" -an -filter_threads 1 \
        -filter_complex "$OVERLAY,$SCALE" -f null -
done

MPV=(mpv --no-config --hwdec=no --vo=x11 --geometry=1280x720 --ao=pulse --really-quiet
    --script=bench/mpv-counts.lua)
OURS=("$BIN/enginebench" --size 1280x720 --pulse-log "$PULSE_LOG")
# Plays alternate between mpv and ours, so that a busy moment of the machine falls on both.
for i in $(seq 1 "$repeats"); do
    for rate in 1 2 4; do
        echo "-- ${rate}x: mpv, then ours (pass $i of $repeats)" >&2
        timed "mpv.r$rate.$i" "${MPV[@]}" --speed="$rate" "$MP4"
        put_figures "$WORK/mpv.r$rate.$i.err" "mpv.r$rate.$i."
        timed "ours.r$rate.$i" "${OURS[@]}" --play "$rate" "$VELQ"
        put_figures "$WORK/ours.r$rate.$i.out" "ours.r$rate.$i.in."
    done
done

echo "-- first picture: mpv --frames=1, ours; with OpenGL: mpv --vo=gpu, ours --gpu" >&2
# mpv takes Mesa's llvmpipe for a software renderer and refuses it unless told to go on,
# as the OpenGL surface of ours goes on with it.
MPV_GPU=(mpv --no-config --hwdec=no --vo=gpu --gpu-api=opengl --gpu-sw=yes --geometry=1280x720
    --ao=pulse --really-quiet)
for i in $(seq 1 $((repeats + 2))); do
    put "mpv_first.$i" "$(wall_ms "${MPV[@]}" --frames=1 "$MP4")"
    put "ours_first.$i" "$(wall_ms "${OURS[@]}" --first "$VELQ")"
    put "ours_first_gl.$i" "$(wall_ms "${OURS[@]}" --with-gl --first "$VELQ")"
    # The OpenGL surface, as the app plays with vgpu on, beside mpv's OpenGL output, both
    # on the private X server's OpenGL (Mesa).
    put "mpv_first_gpu.$i" "$(wall_ms "${MPV_GPU[@]}" --frames=1 "$MP4")"
    put "ours_first_gpu.$i" "$(wall_ms "${OURS[@]}" --gpu --first "$VELQ")"
    # The floor under both: our process loading its libraries, starting Qt on the display
    # and ending, with nothing played; mpv printing its version.
    put "ours_floor.$i" "$(wall_ms "$BIN/enginebench" --scaler-path)"
    put "mpv_floor.$i" "$(wall_ms mpv --no-config --version)"
done
"${OURS[@]}" --first "$VELQ" >"$WORK/first.out" 2>"$WORK/first.err" || true
put_figures "$WORK/first.out" "ours_first.in."
"${OURS[@]}" --with-gl --first "$VELQ" >"$WORK/first_gl.out" 2>"$WORK/first_gl.err" || true
put_figures "$WORK/first_gl.out" "ours_first_gl.in."
"${OURS[@]}" --gpu --first "$VELQ" >"$WORK/first_gpu.out" 2>"$WORK/first_gpu.err" || true
put_figures "$WORK/first_gpu.out" "ours_first_gpu.in."

echo "-- ours: index, open and step seeks (1080p and 720p)" >&2
for item in 1080:"$VELQ" 720:"$VELQ720"; do
    tag="${item%%:*}"
    "${OURS[@]}" --figures "${item#*:}" >"$WORK/figures$tag.out" 2>"$WORK/figures$tag.err" ||
        { echo "engine.sh: figures of $tag failed" >&2; tail -n 5 "$WORK/figures$tag.err" >&2; }
    put_figures "$WORK/figures$tag.out" "ours.p$tag."
done

# Where the time goes: a sampling profile of the 1.0x and 4.0x plays, by library and by
# thread. Skipped where the kernel offers no sampling.
if command -v perf >/dev/null && perf record -q -e cpu-clock -o "$WORK/probe.data" true 2>/dev/null; then
    for rate in 1 4; do
        echo "-- profile of ours at ${rate}x" >&2
        perf record -q -e cpu-clock -F 499 -o "$WORK/profile.r$rate.data" -- \
            "${OURS[@]}" --play "$rate" "$VELQ" >/dev/null 2>"$WORK/profile.r$rate.err" || true
        perf report -i "$WORK/profile.r$rate.data" --no-children --sort dso --stdio 2>/dev/null |
            grep -E '^ +[0-9.]+%' >"$WORK/profile.r$rate.dso.txt" || true
        perf report -i "$WORK/profile.r$rate.data" --no-children --sort dso,sym --stdio 2>/dev/null |
            grep -E '^ +[0-9.]+%' | head -n 40 >"$WORK/profile.r$rate.sym.txt" || true
        while read -r pct dso; do put "profile.r$rate.dso.$dso" "${pct%\%}"; done <"$WORK/profile.r$rate.dso.txt"
    done
    rm -f "$WORK/probe.data"
else
    echo "-- no sampling profiler here: the profile is the CPU by thread only" >&2
fi

# The soak: one item at 4x for a long while (20 minutes unless ORV_SOAK_MINUTES says
# otherwise; 2 with --quick), with seeded random seeks, a rate change every minute and pauses.
SOAK_MINUTES="${ORV_SOAK_MINUTES:-20}"
[[ "$QUICK" == --quick ]] && SOAK_MINUTES=2
echo "-- soak: $SOAK_MINUTES min at 4x with seeks, rate changes and pauses" >&2
# Traced, so that a run's underruns can be told apart afterwards (where and after what).
ORV_SOAK_TRACE=1 "${OURS[@]}" --soak "$SOAK_MINUTES" --seed "${ORV_SOAK_SEED:-7}" "$VELQ" >"$WORK/soak.out" \
    2>"$WORK/soak.err" || echo "engine.sh: the soak reported errors" >&2
grep -v '^= ' "$WORK/soak.out" >&2 || true
put_figures "$WORK/soak.out" "ours."
