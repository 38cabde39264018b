#!/usr/bin/env bash
# Makes the engine benchmark's content once, into $BUILD/bench-content/:
#   lecture1080.mp4  60 s, 1080p30 H.264 + AAC: a screen recording of a lecture (still
#                    slides that change every 15 s, a moving pointer, a talking-head corner)
#   lecture720.mp4   the same, scaled to 720p
#   <24 hex>.velq    each of them packed as a cache file (the name is the item's identifier)
# The MP4 files are what the anchors (ffmpeg, mpv) play; the cache files are what we play.
# Nothing is made again while the stamp matches this recipe.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
OUT="$BUILD_DIR/bench-content"
VELQ="$BUILD_DIR/bin/velq"
RECIPE=3 # bump when the content below changes
ID1080=0b0e0c0a0f0e0d0c0b0a0108
ID720=0b0e0c0a0f0e0d0c0b0a0072

if [[ -f "$OUT/stamp" && "$(cat "$OUT/stamp")" == "$RECIPE" ]]; then exit 0; fi
mkdir -p "$OUT"
rm -f "$OUT"/*.mp4 "$OUT"/*.velq "$OUT/stamp"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# Slides: a title bar, a slide counter and bullet points that appear one by one and change
# with the slide. The pointer drifts over the slide for the first 9 s of every slide and
# then rests; the speaker's corner moves in every frame.
graph="$OUT/lecture.graph"
{
    echo "[0:v]drawbox=x=0:y=0:w=iw:h=130:color=0x1f3b63:t=fill,"
    echo "drawtext=fontfile=$BOLD:text='Signals and Systems — Lecture 3':x=70:y=40:fontsize=52:fontcolor=white,"
    echo "drawtext=fontfile=$FONT:text='Slide %{eif\\:trunc(t/15)+1\\:d} / 4':x=w-300:y=48:fontsize=38:fontcolor=0xdde6f0,"
    for i in 0 1 2 3 4; do
        y=$((230 + i * 110))
        echo "drawtext=fontfile=$FONT:text='• Point %{eif\\:trunc(t/15)+1\\:d}.$((i + 1))\\: the response of a delayed input, term $((i * 7 + 3))':x=110:y=$y:fontsize=44:fontcolor=0x202020:enable='gte(mod(t\\,15)\\,$((i * 2)))',"
    done
    echo "drawbox=x=110:y=820:w=1200:h=6:color=0x1f3b63:t=fill[slide];"
    echo "[1:v]drawbox=x=0:y=0:w=iw:h=ih:color=0x303030:t=6[head];"
    echo "[slide][head]overlay=x=W-w-50:y=H-h-50[talk];"
    echo "[talk][2:v]overlay=x='300+700*(0.5+0.5*sin(min(mod(t\\,15)\\,9)*0.9))':y='300+350*(0.5+0.5*sin(min(mod(t\\,15)\\,9)*1.3))',format=yuv420p[v]"
} >"$graph"

tone="0.22*sin(2*PI*170*t)*(0.65+0.35*sin(2*PI*2.7*t))+0.07*sin(2*PI*510*t)"
ffmpeg -nostdin -v error -y \
    -f lavfi -i "color=c=0xf6f6f2:s=1920x1080:r=30:d=60" \
    -f lavfi -i "testsrc2=s=400x225:r=30:d=60" \
    -f lavfi -i "color=c=0xd02020:s=22x22:r=30:d=60" \
    -f lavfi -i "aevalsrc=$tone|$tone:s=44100:d=60" \
    -filter_complex_script "$graph" -map "[v]" -map 3:a \
    -c:v libx264 -preset veryfast -crf 23 -g 60 -profile:v high -pix_fmt yuv420p \
    -c:a aac -b:a 128k -movflags +faststart "$OUT/lecture1080.mp4"
ffmpeg -nostdin -v error -y -i "$OUT/lecture1080.mp4" -vf scale=1280:720:flags=bicubic \
    -c:v libx264 -preset veryfast -crf 23 -g 60 -profile:v high -pix_fmt yuv420p \
    -c:a copy -movflags +faststart "$OUT/lecture720.mp4"
"$VELQ" pack "$OUT/lecture1080.mp4" "$OUT/$ID1080.velq"
"$VELQ" pack "$OUT/lecture720.mp4" "$OUT/$ID720.velq"
echo "$RECIPE" >"$OUT/stamp"
