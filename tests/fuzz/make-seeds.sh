#!/usr/bin/env bash
# Makes a fuzz corpus for velq_fuzz in $1: cache files packed by the velq tool ($2) from
# tiny generated MP4s, a hand-made container with every size code and kind, and truncated
# and bit-flipped copies of each.
set -euo pipefail
out="$1"
velq="$2"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -y -f lavfi -i testsrc2=size=32x32:rate=5 \
    -f lavfi -i sine=frequency=1000:sample_rate=8000 -t 1 \
    -c:v libx264 -g 2 -c:a aac -b:a 8k "$work/t.mp4"
"$velq" pack "$work/t.mp4" "$work/video3.velq"
"$velq" pack --variant 0 "$work/t.mp4" "$work/video0.velq"
"$velq" pack --variant 1 --audio-only "$work/t.mp4" "$work/audio1.velq"
"$velq" pack --variant 2 --audio-only "$work/t.mp4" "$work/audio2.velq"

python3 - "$work" "$out" <<'PY'
import os, random, struct, sys
work, out = sys.argv[1], sys.argv[2]

def container():
    # Every size code and kind; 3-byte and 4-byte sizes; flag bytes with 0x20 and 0x01.
    rows = [(0x10, 0, b'\x00' + b'a' * 5), (0x32, 2, b'\x01' + b'k' * 300),
            (0x01, 1, b'\x00' + b'v' * 7), (0x70, 0, b'\x20' + b'c' * 3),
            (0x43, 3, b'\x01' + b'm' * 2), (0xf0, 0, b'\x00' + b'z' * 9),
            (0x20, 0, b'\x00' + b'y' * 4)]
    audio = sum(1 for r in rows if r[1] == 0)
    head = b'mp4s' + bytes([7, 1]) + struct.pack('>II', 1, audio)
    head += struct.pack('>HH', 8, 2) + b'\x12\x10' + struct.pack('>HH', 2, 44100)
    head += struct.pack('>IHH', len(rows) - audio, 0, 4) + b'\x01\x64\x00\x0d'
    head += struct.pack('>HH', 64, 48)
    table = b''
    for lead, kind, sample in rows:
        code = lead >> 4
        width = code if code in (1, 2, 3) else 4
        table += bytes([lead]) + len(sample).to_bytes(width, 'big')
    return head + table + b''.join(r[2] for r in rows)

files = {name: open(os.path.join(work, name), 'rb').read()
         for name in sorted(os.listdir(work)) if name.endswith('.velq')}
files['synthetic3.velq'] = bytes([3]) + bytes(183) + container()
rng = random.Random(20261215)
for name, data in files.items():
    base = name[:-5]
    open(os.path.join(out, name), 'wb').write(data)
    for i, cut in enumerate(sorted({186, 200, 230, len(data) // 2, len(data) - 1})):
        if cut < len(data):
            open(os.path.join(out, '%s-cut%d' % (base, i)), 'wb').write(data[:cut])
    for i in range(8):
        flipped = bytearray(data)
        for _ in range(1 + i % 3):
            # Mostly in the container header and the table, where the structure is.
            at = rng.randrange(184, min(len(data), 400))
            flipped[at] ^= 1 << rng.randrange(8)
        open(os.path.join(out, '%s-flip%d' % (base, i)), 'wb').write(bytes(flipped))
PY
