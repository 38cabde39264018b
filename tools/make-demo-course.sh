#!/usr/bin/env bash
# Builds the demo course package once, into <build>/demo-course/package, and prints its
# path. Usage: tools/make-demo-course.sh [BUILD_DIR]   (default build/; needs bin/velq)
# The media are generated with ffmpeg (test pictures and tones, no fonts needed): three
# short lecture clips with chapters, an audio item with its picture, a text item with two
# pictures, a downloads item, a prerequisite exam of three questions and a video after it.
# Delete <build>/demo-course to build it again.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
VELQ="$BUILD_DIR/bin/velq"
OUT="$BUILD_DIR/demo-course"
SRC="$OUT/source"
PKG="$OUT/package"

# A package made by this very script is kept; a changed script makes it anew.
STAMP="$(sha1sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)"
if [[ -s "$PKG/course.json" && "$(cat "$OUT/stamp" 2>/dev/null)" == "$STAMP" ]]; then
    realpath "$PKG"
    exit 0
fi
if [[ ! -x "$VELQ" ]]; then
    echo "make-demo-course.sh: $VELQ is missing; build the velq target first" >&2
    exit 1
fi
rm -rf "$OUT"
mkdir -p "$SRC/pictures"

ff() { ffmpeg -nostdin -y -v error "$@"; }
# clip NAME SECONDS PICTURE_SOURCE TONE_HZ: a small H.264 + AAC lecture clip.
clip() {
    ff -f lavfi -i "$3=size=320x180:rate=25" \
        -f lavfi -i "sine=frequency=$4:sample_rate=44100" -t "$2" \
        -c:v libx264 -preset veryfast -crf 32 -bf 0 -g 50 -pix_fmt yuv420p \
        -c:a aac -b:a 48k -shortest "$SRC/$1.mp4"
}
# picture NAME SOURCE: one 320x180 PNG frame.
picture() {
    ff -f lavfi -i "$2" -frames:v 1 "$SRC/pictures/$1.png"
}

clip welcome 24 testsrc2 440
clip tour 30 smptebars 523
clip toolbox 75 rgbtestsrc 659
clip wrapup 20 testsrc 392
ff -f lavfi -i "sine=frequency=330:sample_rate=44100:beep_factor=4" -t 30 \
    -c:a aac -b:a 48k "$SRC/talk.m4a"
picture cover "smptehdbars=size=320x180"
picture speaker "mandelbrot=size=320x180"
picture diagram1 "testsrc2=size=320x180"
picture diagram2 "cellauto=size=320x180:rule=110"

cat >"$SRC/course.json" <<'EOF'
{
  "lid": "de00000000000000000000e1",
  "cid": "de00000000000000000000c1",
  "digest": "de0000000000000000000000000000d1",
  "sync": 0,
  "user": {"exams": []},
  "pictures": "pictures",
  "info": {
    "name": "Demo Course: Using the Player",
    "desc": "<p>A short course that shows what the player does: videos with chapters, an audio talk, reading, and an exam.</p>",
    "img": "cover.png"
  },
  "data": [
    {"_id": "de0000000000000000000001", "type": "seg", "stat": 1, "name": "Getting started",
     "desc": "<p>Three short clips and a talk.</p>"},
    {"_id": "de0000000000000000000002", "type": "vid", "stat": 1, "name": "Welcome", "file": "welcome.mp4",
     "desc": "<p>What this course covers.</p>",
     "items": [{"name": "Hello", "time": 0}, {"name": "The plan", "time": 8},
               {"name": "Let's go", "time": 16}]},
    {"_id": "de0000000000000000000003", "type": "vid", "stat": 1, "name": "A tour of the window", "file": "tour.mp4",
     "items": [{"name": "The video area", "time": 0}, {"name": "The foot bar", "time": 10},
               {"name": "The sidebar", "time": 20}]},
    {"_id": "de0000000000000000000004", "type": "vid", "stat": 1, "name": "Rate, volume and chapters", "file": "toolbox.mp4",
     "items": [{"name": "Rate", "time": 0}, {"name": "Volume", "time": 25},
               {"name": "Chapters", "time": 50}]},
    {"_id": "de0000000000000000000005", "type": "aud", "stat": 1, "name": "A talk to listen to", "file": "talk.m4a",
     "img": "speaker.png", "desc": "<p>Sound only, with a picture.</p>"},
    {"_id": "de0000000000000000000006", "type": "seg", "stat": 1, "name": "Reading", "desc": "<p>Texts and downloads.</p>"},
    {"_id": "de0000000000000000000007", "type": "txt", "stat": 1, "name": "How a course is built", "time": 3,
     "text": "<h3>Segments and items</h3><p>A course is a list of segments; each holds videos, sounds, texts and exams.</p><p><img src=\"/img/diagram1.png\"/></p><p>Exams can guard what comes after them.</p><p><img src=\"/img/diagram2.png\"/></p>",
     "imgs": ["diagram1.png", "diagram2.png"]},
    {"_id": "de0000000000000000000008", "type": "dls", "stat": 1, "name": "Downloads", "time": 1,
     "text": "<p>The course's files: <a href=\"https://www.orvantis.test/demo/slides.pdf\">slides</a>.</p>"},
    {"_id": "de0000000000000000000009", "type": "seg", "stat": 1, "name": "Check your understanding",
     "desc": "<p>Pass the exam to open the last video.</p>"},
    {"_id": "de000000000000000000000a", "type": "exm", "stat": 1, "name": "Quick check",
     "exam": {"mark": 60, "time": 5, "wait": 1, "preq": 1, "online": 0},
     "items": [
       {"_id": "de000000000000000000000c", "desc": "<p>Which key pauses playback?</p>", "opts": ["Space", "Escape", "Tab", "F1"]},
       {"_id": "de000000000000000000000d", "desc": "<p>What do the marks on the seek bar show?</p>",
        "opts": ["Chapters", "Downloads", "Errors", "Exams"]},
       {"_id": "de000000000000000000000e", "desc": "<p>What does this picture show?</p>", "img": "diagram1.png",
        "opts": ["A test pattern", "A map", "A portrait"]}
     ]},
    {"_id": "de000000000000000000000b", "type": "vid", "stat": 1, "name": "Wrapping up", "file": "wrapup.mp4",
     "items": [{"name": "Summary", "time": 0}, {"name": "Goodbye", "time": 12}]}
  ]
}
EOF

"$VELQ" course build "$SRC/course.json" "$PKG" >&2
echo "$STAMP" >"$OUT/stamp"
realpath "$PKG"
