#!/usr/bin/env python3
"""Writes the built-in sound clip: a soft bell chime, 5 s of 16-bit signed
little-endian mono at 8 000 Hz (exactly 80 000 bytes).

Four struck notes of an E major arpeggio, each a few inharmonic bell partials
with their own decay. Every note starts with a short ramp and the clip ends with a
long fade, so nothing clicks; the peak is normalised to -6 dBFS.

usage: make_chime.py OUT_FILE
"""

import array
import math
import sys

RATE = 8000
SAMPLES = 40000
PEAK = 0.5  # -6 dBFS
NYQUIST_GUARD = 3600.0  # partials above this would fold back at 8 kHz

# (start in seconds, fundamental in Hz, level)
NOTES = [
    (0.00, 659.26, 1.00),  # E5
    (0.22, 830.61, 0.85),  # G#5
    (0.44, 987.77, 0.80),  # B5
    (0.80, 1318.51, 0.90),  # E6
]
# (frequency ratio, relative level, decay time constant in seconds)
PARTIALS = [
    (1.00, 1.00, 1.30),
    (2.00, 0.35, 0.70),
    (2.76, 0.18, 0.40),
    (5.40, 0.08, 0.15),
]
ATTACK = 0.006
FADE_OUT = 1.2


def render():
    out = [0.0] * SAMPLES
    for start, freq, level in NOTES:
        first = int(start * RATE)
        for ratio, amp, tau in PARTIALS:
            f = freq * ratio
            if f >= NYQUIST_GUARD:
                continue
            w = 2 * math.pi * f / RATE
            for i in range(first, SAMPLES):
                t = (i - first) / RATE
                env = math.exp(-t / tau)
                if env < 1e-4:
                    break
                if t < ATTACK:
                    env *= 0.5 - 0.5 * math.cos(math.pi * t / ATTACK)
                out[i] += level * amp * env * math.sin(w * (i - first))
    fade = int(FADE_OUT * RATE)
    for k in range(fade):
        g = 0.5 + 0.5 * math.cos(math.pi * k / fade)
        out[SAMPLES - fade + k] *= g
    out[-1] = 0.0
    peak = max(abs(v) for v in out)
    scale = PEAK * 32767 / peak
    return array.array("h", (int(round(v * scale)) for v in out))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    pcm = render()
    if sys.byteorder != "little":
        pcm.byteswap()
    with open(sys.argv[1], "wb") as f:
        f.write(pcm.tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
