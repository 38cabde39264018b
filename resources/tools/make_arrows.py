#!/usr/bin/env python3
"""Writes the small up and down arrows of the time editor's spin buttons as PNG files,
white and anti-aliased, at normal and double density (Qt picks the "@2x" file on
high-density screens).

usage: make_arrows.py OUT_DIR
"""

import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 10, 6
SUPER = 8  # sub-samples per pixel side


def png(path, w, h, rgba_rows):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    data = (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )
    with open(path, "wb") as f:
        f.write(data)


def inside_up(x, y, w, h):
    """Point in the triangle with its apex at the top centre and its base at the bottom."""
    half = (w / 2) * (y / h)
    return abs(x - w / 2) <= half


def arrow(w, h, up):
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            hits = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = px + (sx + 0.5) / SUPER
                    y = py + (sy + 0.5) / SUPER
                    if inside_up(x, y if up else h - y, w, h):
                        hits += 1
            alpha = round(255 * hits / (SUPER * SUPER))
            row += [255, 255, 255, alpha]
        rows.append(row)
    return rows


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, up in (("arw_up", True), ("arw_down", False)):
        png(os.path.join(out, name + ".png"), WIDTH, HEIGHT, arrow(WIDTH, HEIGHT, up))
        png(os.path.join(out, name + "@2x.png"), 2 * WIDTH, 2 * HEIGHT, arrow(2 * WIDTH, 2 * HEIGHT, up))
    return 0


if __name__ == "__main__":
    sys.exit(main())
