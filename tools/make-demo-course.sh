#!/usr/bin/env bash
# Builds the demo course package once, into <build>/demo-course/package, and prints its
# path. Usage: tools/make-demo-course.sh [BUILD_DIR]   (default build/; needs bin/velq)
# The media are generated with ffmpeg (test pictures and tones, no fonts needed): three
# short lecture clips with chapters, an audio item with its picture, a text item with two
# pictures, a downloads item, a prerequisite exam of three questions and a video after it.
# The lectures and the talk carry captions in English and Persian.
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
mkdir -p "$SRC/pictures" "$SRC/captions"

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

# The captions of each lecture, in English and Persian.
cat >"$SRC/captions/welcome.en.vtt" <<'EOF'
WEBVTT

00:00.500 --> 00:04.000
Hello, and welcome to the demo course.

00:04.000 --> 00:08.000
This course shows what the player can do.

00:08.000 --> 00:12.500
The plan: videos with chapters, a talk,
some reading and a short exam.

00:16.000 --> 00:22.000
Let's go: pick the next lesson when you are ready.
EOF
cat >"$SRC/captions/welcome.fa.vtt" <<'EOF'
WEBVTT

00:00.500 --> 00:04.000
سلام، به دوره نمایشی خوش آمدید.

00:04.000 --> 00:08.000
این دوره نشان می‌دهد که پخش‌کننده چه کارهایی می‌کند.

00:08.000 --> 00:12.500
برنامه: ویدیوهای فصل‌بندی‌شده، یک گفتار،
کمی خواندن و یک آزمون کوتاه.

00:16.000 --> 00:22.000
برویم: هر وقت آماده بودید درس بعدی را انتخاب کنید.
EOF
cat >"$SRC/captions/tour.en.vtt" <<'EOF'
WEBVTT

00:01.000 --> 00:06.000
The video area shows the lesson, and its captions above the foot bar.

00:10.000 --> 00:16.000
The foot bar holds play, the seek bar, the rate and the volume.

00:20.000 --> 00:27.000
The sidebar lists the course; its search also finds what is said.
EOF
cat >"$SRC/captions/tour.fa.vtt" <<'EOF'
WEBVTT

00:01.000 --> 00:06.000
ناحیه ویدیو درس را نشان می‌دهد و زیرنویس‌ها را بالای نوار پایین.

00:10.000 --> 00:16.000
نوار پایین دکمه پخش، نوار جست‌وجو، سرعت و صدا را دارد.

00:20.000 --> 00:27.000
نوار کناری فهرست دوره است؛ جست‌وجوی آن گفته‌ها را هم پیدا می‌کند.
EOF
cat >"$SRC/captions/toolbox.en.vtt" <<'EOF'
WEBVTT

00:02.000 --> 00:09.000
The rate runs from half speed to four times as fast.

00:25.000 --> 00:32.000
The volume can go above the usual level when a lecture is quiet.

00:50.000 --> 00:58.000
Chapters mark the seek bar; Page Up and Page Down move between them.
EOF
cat >"$SRC/captions/toolbox.fa.vtt" <<'EOF'
WEBVTT

00:02.000 --> 00:09.000
سرعت از نصف تا چهار برابر تغییر می‌کند.

00:25.000 --> 00:32.000
وقتی صدای درس آرام است، بلندی صدا می‌تواند از حد معمول بالاتر برود.

00:50.000 --> 00:58.000
فصل‌ها روی نوار جست‌وجو علامت دارند؛ با Page Up و Page Down بین آن‌ها بروید.
EOF
cat >"$SRC/captions/talk.en.vtt" <<'EOF'
WEBVTT

00:01.000 --> 00:08.000
This is a talk to listen to: sound only, with a picture.

00:10.000 --> 00:18.000
Captions follow the talk as they follow a video.
EOF
cat >"$SRC/captions/talk.fa.vtt" <<'EOF'
WEBVTT

00:01.000 --> 00:08.000
این یک گفتار شنیدنی است: فقط صدا، همراه با یک تصویر.

00:10.000 --> 00:18.000
زیرنویس‌ها همان‌طور که ویدیو را دنبال می‌کنند، گفتار را هم دنبال می‌کنند.
EOF
cat >"$SRC/captions/wrapup.en.vtt" <<'EOF'
WEBVTT

00:00.500 --> 00:06.000
In summary: watch, listen, read and check what you learned.

00:12.000 --> 00:18.000
Goodbye, and thank you for watching.
EOF
cat >"$SRC/captions/wrapup.fa.vtt" <<'EOF'
WEBVTT

00:00.500 --> 00:06.000
خلاصه: ببینید، بشنوید، بخوانید و آموخته‌هایتان را بسنجید.

00:12.000 --> 00:18.000
خداحافظ، و از تماشای شما سپاسگزاریم.
EOF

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
    {"_id": "de0000000000000000000002", "type": "vid", "stat": 1, "name": "Welcome", "file": "welcome.mp4", "captions": {"en": "captions/welcome.en.vtt", "fa": "captions/welcome.fa.vtt"},
     "desc": "<p>What this course covers.</p>",
     "items": [{"name": "Hello", "time": 0}, {"name": "The plan", "time": 8},
               {"name": "Let's go", "time": 16}]},
    {"_id": "de0000000000000000000003", "type": "vid", "stat": 1, "name": "A tour of the window", "file": "tour.mp4", "captions": {"en": "captions/tour.en.vtt", "fa": "captions/tour.fa.vtt"},
     "items": [{"name": "The video area", "time": 0}, {"name": "The foot bar", "time": 10},
               {"name": "The sidebar", "time": 20}]},
    {"_id": "de0000000000000000000004", "type": "vid", "stat": 1, "name": "Rate, volume and chapters", "file": "toolbox.mp4", "captions": {"en": "captions/toolbox.en.vtt", "fa": "captions/toolbox.fa.vtt"},
     "items": [{"name": "Rate", "time": 0}, {"name": "Volume", "time": 25},
               {"name": "Chapters", "time": 50}]},
    {"_id": "de0000000000000000000005", "type": "aud", "stat": 1, "name": "A talk to listen to", "file": "talk.m4a", "captions": {"en": "captions/talk.en.vtt", "fa": "captions/talk.fa.vtt"},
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
    {"_id": "de000000000000000000000b", "type": "vid", "stat": 1, "name": "Wrapping up", "file": "wrapup.mp4", "captions": {"en": "captions/wrapup.en.vtt", "fa": "captions/wrapup.fa.vtt"},
     "items": [{"name": "Summary", "time": 0}, {"name": "Goodbye", "time": 12}]}
  ]
}
EOF

"$VELQ" course build "$SRC/course.json" "$PKG" >&2
echo "$STAMP" >"$OUT/stamp"
realpath "$PKG"
