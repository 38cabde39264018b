#!/usr/bin/env python3
"""Builds the three interface faces of the family "vqfont" from free system fonts.

Each face joins a Latin font and an Arabic-script font (for Persian, Arabic and
Sorani Kurdish) into one file, keeps only the characters the interface needs and
renames the family. The bold face also carries five icon glyphs at U+E000..U+E004
that exam rows put before their captions: clock, prerequisite (lock), minimum
mark (flag), retake (circular arrow) and passed (check mark).

usage: make_fonts.py OUT_DIR LATIN_REGULAR LATIN_BOLD LATIN_LIGHT ARABIC_REGULAR ARABIC_BOLD
"""

import io
import math
import os
import sys

from fontTools import subset
from fontTools.merge import Merger
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

FAMILY = "vqfont"
UPEM = 1000

# What the interface shows: Latin with Latin-1 and Extended-A, the Arabic blocks
# (Persian and Kurdish letters and digits live there), the presentation forms that
# older text still uses, general punctuation (direction marks, ZWNJ, dashes,
# ellipsis), currency signs and a few symbols.
UNICODES = (
    list(range(0x20, 0x7F))
    + list(range(0xA0, 0x180))
    + list(range(0x600, 0x700))
    + list(range(0x750, 0x780))
    + list(range(0x2000, 0x2070))
    + list(range(0x20A0, 0x20C0))
    + [0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x2215, 0x25CC, 0xFEFF, 0xFFFD]
    + list(range(0xFB50, 0xFE00))
    + list(range(0xFE70, 0xFEFF))
)

# Tables that cannot be merged meaningfully or are not needed after subsetting.
DROP = ["kern", "hdmx", "LTSH", "VDMX", "DSIG", "meta", "STAT", "FFTM", "gasp", "PCLT"]


def subset_font(path):
    font = TTFont(path)
    if font["head"].unitsPerEm != UPEM:
        scale_upem(font, UPEM)
    opts = subset.Options()
    # the default feature set: shaping, marks, kerning and ligatures
    opts.layout_scripts = ["*"]
    opts.hinting = False
    opts.drop_tables += DROP
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.glyph_names = True
    opts.notdef_outline = True
    opts.recalc_bounds = True
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=UNICODES)
    sub.subset(font)
    for tag in DROP:
        if tag in font:
            del font[tag]
    buf = io.BytesIO()
    font.save(buf)
    buf.seek(0)
    return buf


def notices(paths):
    """Copyright (0), licence (13) and licence address (14) of every source, without repeats."""
    found = {0: [], 13: [], 14: []}
    for path in paths:
        names = TTFont(path)["name"]
        for nid in found:
            rec = names.getName(nid, 3, 1, 0x409) or names.getName(nid, 1, 0, 0)
            if rec is not None and str(rec) not in found[nid]:
                found[nid].append(str(rec))
    return {nid: "\n".join(texts) for nid, texts in found.items() if texts}


def merge(latin_path, arabic_path):
    parts = [subset_font(latin_path), subset_font(arabic_path)]
    font = Merger().merge(parts)
    buf = io.BytesIO()
    font.save(buf)
    buf.seek(0)
    font = TTFont(buf, recalcTimestamp=False)
    # The merged name table is the Latin source's; keep the notices of both sources.
    for nid, text in notices([latin_path, arabic_path]).items():
        font["name"].removeNames(nameID=nid)
        font["name"].setName(text, nid, 3, 1, 0x409)
        font["name"].setName(text, nid, 1, 0, 0)
    return font


def set_metrics(font):
    # Line metrics fit Latin and Arabic together without the very tall marks of
    # the Arabic source inflating every line; the Windows clip box covers all glyphs.
    head = font["head"]
    os2 = font["OS/2"]
    hhea = font["hhea"]
    ascent, descent, gap = 1050, -450, 0
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, descent, gap
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, descent, gap
    os2.fsSelection |= 1 << 7  # use the typo metrics
    os2.usWinAscent = max(ascent, head.yMax)
    os2.usWinDescent = max(-descent, -head.yMin)


def rename(font, style, weight):
    names = font["name"]
    full = FAMILY if style == "Regular" else f"{FAMILY} {style}"
    ps = f"{FAMILY}-{style}"
    values = {
        1: FAMILY,
        2: style,
        3: f"{ps};orvantis",
        4: full,
        6: ps,
        16: FAMILY,
        17: style,
    }
    dropped = set(values) | {18, 21, 22, 25}
    names.names = [n for n in names.names if n.nameID not in dropped]
    for nid, text in values.items():
        names.setName(text, nid, 3, 1, 0x409)
        names.setName(text, nid, 1, 0, 0)
    os2 = font["OS/2"]
    # One vendor for all faces: with two, font databases list the family twice
    # ("vqfont [GOOG]", "vqfont [PfEd]").
    os2.achVendID = "ORVN"
    os2.usWeightClass = weight
    sel = os2.fsSelection & ~((1 << 0) | (1 << 5) | (1 << 6))
    mac = font["head"].macStyle & ~0b11
    if style == "Bold":
        sel |= 1 << 5
        mac |= 1
    elif style == "Regular":
        sel |= 1 << 6
    os2.fsSelection = sel
    font["head"].macStyle = mac
    if "CFF " in font:
        raise SystemExit("CFF fonts are not supported")
    font["post"].isFixedPitch = 0


# --- icon glyphs --------------------------------------------------------------
# Drawn on a 1000-unit em: the icons sit on the baseline and reach cap height.
ICON_ADVANCE = 1000
CX, CY, R = 500, 330, 390
STROKE = 90


def circle(pen, cx, cy, r, clockwise):
    """Closed circle from eight quadratic arcs; clockwise outlines fill, counter-clockwise cut."""
    n = 8
    step = 2 * math.pi / n
    sign = -1 if clockwise else 1
    k = r / math.cos(step / 2)
    on = lambda i: (cx + r * math.cos(sign * i * step), cy + r * math.sin(sign * i * step))
    off = lambda i: (
        cx + k * math.cos(sign * (i + 0.5) * step),
        cy + k * math.sin(sign * (i + 0.5) * step),
    )
    pen.moveTo(rnd(on(0)))
    for i in range(n):
        pen.qCurveTo(rnd(off(i)), rnd(on(i + 1)))
    pen.closePath()


def rnd(p):
    return (round(p[0]), round(p[1]))


def signed_area(pts):
    """Twice the signed area; positive for counter-clockwise points (y up)."""
    n = len(pts)
    return sum(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1] for i in range(n))


def polygon(pen, pts):
    """Closed polygon, forced clockwise (a filled part)."""
    area = signed_area(pts)
    if area > 0:
        pts = list(reversed(pts))
    pen.moveTo(rnd(pts[0]))
    for p in pts[1:]:
        pen.lineTo(rnd(p))
    pen.closePath()


def hole(pen, pts):
    """Closed polygon, forced counter-clockwise (cuts a hole in a filled part)."""
    area = signed_area(pts)
    if area < 0:
        pts = list(reversed(pts))
    pen.moveTo(rnd(pts[0]))
    for p in pts[1:]:
        pen.lineTo(rnd(p))
    pen.closePath()


def line(pen, a, b, w=STROKE):
    """A straight stroke of width w with square ends reaching w/2 past both points."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    nx, ny = -uy * w / 2, ux * w / 2
    ex, ey = ux * w / 2, uy * w / 2
    polygon(
        pen,
        [
            (a[0] - ex + nx, a[1] - ey + ny),
            (b[0] + ex + nx, b[1] + ey + ny),
            (b[0] + ex - nx, b[1] + ey - ny),
            (a[0] - ex - nx, a[1] - ey - ny),
        ],
    )


def ring(pen, cx, cy, r, w=STROKE):
    circle(pen, cx, cy, r + w / 2, True)
    circle(pen, cx, cy, r - w / 2, False)


def arc(pen, cx, cy, r, a0, a1, w=STROKE, steps=24):
    """A circular stroke from angle a0 to a1 (degrees, counter-clockwise)."""
    outer, inner = [], []
    for i in range(steps + 1):
        t = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + (r + w / 2) * math.cos(t), cy + (r + w / 2) * math.sin(t)))
        inner.append((cx + (r - w / 2) * math.cos(t), cy + (r - w / 2) * math.sin(t)))
    polygon(pen, outer + list(reversed(inner)))


def icon_clock(pen):
    ring(pen, CX, CY, R - STROKE / 2)
    line(pen, (CX, CY), (CX, CY + 230))
    line(pen, (CX, CY), (CX + 170, CY - 110))


def icon_lock(pen):
    # body: a rounded-looking block with a keyhole
    body = [(140, -60), (860, -60), (860, 400), (140, 400)]
    polygon(pen, body)
    circle(pen, CX, 200, 70, False)
    hole(pen, [(470, 40), (530, 40), (530, 200), (470, 200)])
    # shackle
    arc(pen, CX, 520, 230, 0, 180)
    line(pen, (270, 400), (270, 520))
    line(pen, (730, 400), (730, 520))


def icon_flag(pen):
    line(pen, (200, -60), (200, 720), w=STROKE)
    polygon(pen, [(245, 720), (860, 560), (245, 400)])


def icon_retake(pen):
    arc(pen, CX, CY, R - STROKE / 2, 60, 350)
    # arrow head at the open end (angle 60 degrees), pointing along the turn
    t = math.radians(60)
    r = R - STROKE / 2
    tip = (CX + r * math.cos(t), CY + r * math.sin(t))
    tang = (-math.sin(t), math.cos(t))  # counter-clockwise direction
    norm = (math.cos(t), math.sin(t))
    size = 200
    base = (tip[0] - tang[0] * 10, tip[1] - tang[1] * 10)
    polygon(
        pen,
        [
            (base[0] + norm[0] * size * 0.75, base[1] + norm[1] * size * 0.75),
            (base[0] - norm[0] * size * 0.75, base[1] - norm[1] * size * 0.75),
            (tip[0] + tang[0] * size * 0.9, tip[1] + tang[1] * size * 0.9),
        ],
    )


def icon_check(pen):
    a, b, c = (130, 330), (390, 70), (880, 620)
    line(pen, a, b, w=120)
    line(pen, b, c, w=120)


ICONS = [
    (0xE000, "icon.clock", icon_clock),
    (0xE001, "icon.lock", icon_lock),
    (0xE002, "icon.flag", icon_flag),
    (0xE003, "icon.retake", icon_retake),
    (0xE004, "icon.passed", icon_check),
]


def add_icons(font):
    order = list(font.getGlyphOrder())
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    for code, name, draw in ICONS:
        pen = TTGlyphPen(None)
        draw(pen)
        glyph = pen.glyph()
        order.append(name)
        glyf.glyphs[name] = glyph
        glyph.recalcBounds(glyf)
        hmtx.metrics[name] = (ICON_ADVANCE, glyph.xMin)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[code] = name
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    if "post" in font and font["post"].formatType == 2.0:
        font["post"].extraNames = []
        font["post"].mapping = {}


def build(latin, arabic, style, weight, icons, out):
    font = merge(latin, arabic)
    if icons:
        add_icons(font)
    set_metrics(font)
    rename(font, style, weight)
    # Title eliding sizes text by the average character width. Averaged over the
    # merged glyphs it is inflated by the wide Arabic ligature forms, so keep the
    # Latin source's typical width instead.
    src = TTFont(latin)
    font["OS/2"].xAvgCharWidth = round(src["OS/2"].xAvgCharWidth * UPEM / src["head"].unitsPerEm)
    # Same input, same bytes: dates come from the source, not the clock.
    font["head"].created = src["head"].created
    font["head"].modified = src["head"].modified
    font.save(out)


def main():
    if len(sys.argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    out, lat_r, lat_b, lat_l, ar_r, ar_b = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    build(lat_r, ar_r, "Regular", 400, False, os.path.join(out, "fn.ttf"))
    build(lat_b, ar_b, "Bold", 700, True, os.path.join(out, "fb.ttf"))
    # No light Arabic design is packaged; the light face pairs a light Latin with
    # the regular Arabic so that every face covers the same scripts.
    build(lat_l, ar_r, "Light", 300, False, os.path.join(out, "ft.ttf"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
