#!/usr/bin/env python3
"""Turns the engine benchmark's results (one "name value" a line) into one table of
figures and ratios (ours / anchor), prints it and writes it as Markdown.

    engine_table.py RESULTS OUT.md [VELQ_BENCH_OUTPUT]
"""
import re
import statistics
import sys


def load(path):
    values = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                try:
                    values[parts[0]] = float(parts[1])
                except ValueError:
                    pass
    return values


def median_of(values, prefix, suffix=""):
    """Median over the repeats NAME.1SUFFIX, NAME.2SUFFIX, ..."""
    found = [v for k, v in values.items()
             if k.startswith(prefix + ".") and k.endswith(suffix)
             and k[len(prefix) + 1:len(k) - len(suffix)].isdigit()]
    return statistics.median(found) if found else None


def fmt(v, digits=3):
    if v is None:
        return "n/a"
    if abs(v) >= 100:
        return f"{v:.0f}"
    return f"{v:.{digits}g}"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    r = load(sys.argv[1])
    media = r.get("media_s", 60.0)

    def passes(who, rate, field):
        """A play figure of every pass: WHO.rRATE.N.FIELD."""
        pattern = re.compile(re.escape(f"{who}.r{rate}.") + r"\d+\." + re.escape(field) + "$")
        return [v for k, v in r.items() if pattern.match(k)]

    def play(who, rate, field):
        """Median over the passes of a play figure."""
        found = passes(who, rate, field)
        return statistics.median(found) if found else None

    def play_sum(who, rate, field):
        """Sum over the passes of a play figure (for counts that should all be zero)."""
        found = passes(who, rate, field)
        return sum(found) if found else None

    def anchor(name):
        """CPU seconds a media second of an ffmpeg anchor, median over its repeats."""
        v = median_of(r, name, ".cpu")
        return v / media if v else None

    def per_media(key):
        who, rate, field = key.split(".", 2)
        v = play(who, rate[1:], field)
        return None if v is None else v / media

    rows = []  # figure, ours, anchor name, anchor value, ratio, target, verdict

    def spread(ours_prefix, anchor_prefix):
        """A row with the fastest and slowest of both sides' repeats."""
        def span(prefix):
            found = [v for k, v in r.items()
                     if k.startswith(prefix + ".") and k[len(prefix) + 1:].isdigit()]
            return f"{fmt(min(found))}-{fmt(max(found))}" if found else "n/a"
        rows.append(("  spread (fastest-slowest), ms", span(ours_prefix), "",
                     span(anchor_prefix), "", "", ""))

    def row(figure, ours, anchor="", anchor_value=None, target=None, limit=None, unit=""):
        ratio = ours / anchor_value if ours is not None and anchor_value else None
        verdict = ""
        if limit is not None:
            measured = ratio if anchor_value is not None else ours
            if measured is not None:
                verdict = "met" if measured <= limit else "MISSED"
        rows.append((figure, fmt(ours) + unit, anchor, fmt(anchor_value) + unit
                     if anchor_value is not None else "", fmt(ratio) if ratio else "",
                     target or "", verdict))

    dec, scl, aud = anchor("ffmpeg_decode"), anchor("ffmpeg_scale"), anchor("ffmpeg_audio")
    graph = anchor("ffmpeg_graph")
    slices = int(r.get("slice_threads", 4))
    ours1 = per_media("ours.r1.cpu")
    row("CPU s / media s, 1.0x", ours1, "mpv 1.0x", per_media("mpv.r1.cpu"),
        "<= 0.85 x mpv (aim 0.75)", 0.85)
    dthreads = int(r.get("decoder_threads", 1))
    row("CPU s / media s, 1.0x", ours1,
        f"ffmpeg decode+scale+rgb32 on our threads (decoder {dthreads}, scaler {slices})",
        anchor("ffmpeg_same_threads"), "<= 1.10 x ffmpeg", 1.10)
    row("CPU s / media s, 1.0x", ours1, "ffmpeg decode+scale+rgb32, 1 thread", scl)
    row("CPU s / media s, 1.0x", ours1, "ffmpeg decode only, 1 thread (limit)", dec)
    for rate in (2, 4):
        target, limit = ("<= 0.5 x mpv", 0.5) if rate == 4 else (None, None)
        row(f"CPU s / media s, {rate}.0x", per_media(f"ours.r{rate}.cpu"), f"mpv {rate}.0x",
            per_media(f"mpv.r{rate}.cpu"), target, limit)
    row("CPU s / media s, 1.0x", ours1, "ffmpeg the same, scaler without gathers",
        anchor("ffmpeg_scale_nogather"))
    row("CPU s / media s, 1.0x", ours1,
        f"ffmpeg running our video graph (scaler on {slices} threads, our scaler path)", graph)
    dthread, sthread = play("ours", 1, "in.thread_decoder"), play("ours", 1, "in.thread_slices")
    row("  of ours: Decoder thread + slice workers, 1.0x", dthread + sthread
        if dthread is not None and sthread is not None else None,
        "the same ffmpeg (its video work; ours adds sound)", graph)
    row("  ffmpeg decode+scale+rgb32, scaler on 4 threads", anchor("ffmpeg_scale4"),
        "same on 1 thread", scl)
    row("  ffmpeg decode+overlay 2x2+scale+rgb32, 1 thread", anchor("ffmpeg_overlay"),
        "same without overlay", scl)
    row("  audio decode alone (ffmpeg, for scale)", aud)
    avoided = r.get("scaler_avoids_gathers")
    if avoided is not None:
        rows.append(("  our scaler's path (chosen by measuring both)",
                     "without gathers" if avoided >= 0.5 else "with gathers", "", "", "", "", ""))
    for rate in (1, 2, 4):
        row(f"CPU s / media s, {rate}.0x, playing only (ours, inside)",
            play("ours", rate, "in.cpu_per_media_s"))
    for rate in (1, 4):
        row(f"X server CPU s / media s while playing, {rate}.0x",
            per_media(f"ours.r{rate}.xserver_cpu"), f"mpv {rate}.0x",
            per_media(f"mpv.r{rate}.xserver_cpu"))
        row(f"sound server CPU s / media s, {rate}.0x",
            per_media(f"ours.r{rate}.sound_server_cpu"), f"mpv {rate}.0x",
            per_media(f"mpv.r{rate}.sound_server_cpu"))
    for rate in (1, 2, 4):
        target, limit = ("0", 0) if rate == 4 else (None, None)
        row(f"audio underruns, {rate}.0x, all passes", play_sum("ours", rate, "in.underruns"),
            f"mpv {rate}.0x", None, target, limit)
        rows[-1] = rows[-1][:3] + (fmt(play_sum("mpv", rate, "underruns")),) + rows[-1][4:]
    for rate in (1, 2, 4):
        painted = play("ours", rate, "in.painted")
        due = play("ours", rate, "in.expected")
        dropped = play("ours", rate, "in.dropped")
        unpainted = play("ours", rate, "in.unpainted")
        bunched = play("ours", rate, "in.emitted_bunched")
        rows.append((f"pictures painted / due, {rate}.0x (ours)",
                     f"{fmt(painted)} / {fmt(due)}",
                     "dropped (handed over, not painted; Player gap < 5 ms)",
                     f"{fmt(dropped)} ({fmt(unpainted)}; {fmt(bunched)})", "", "", ""))
    frames = r.get("frames")
    for rate in (1, 2, 4):
        drops = play("mpv", rate, "mpv_vo_drops")
        ddrops = play("mpv", rate, "mpv_decoder_drops")
        if frames and drops is not None and drops >= 0:
            rows.append((f"pictures shown / frames, {rate}.0x (mpv)",
                         f"{fmt(frames - drops - (ddrops or 0))} / {fmt(frames)}",
                         "dropped by its video output (decoder)",
                         f"{fmt(drops)} ({fmt(ddrops)})", "", "", ""))
    row("peak RSS, MB, 1.0x", play("ours", 1, "rss_mb"), "mpv 1.0x", play("mpv", 1, "rss_mb"),
        "<= 1.0 x mpv", 1.0)
    first_ours = median_of(r, "ours_first")
    first_mpv = median_of(r, "mpv_first")
    row("process start to first picture, ms", first_ours, "mpv --frames=1", first_mpv,
        "<= 0.4 x mpv", 0.4)
    spread("ours_first", "mpv_first")
    row("  of it: process start to window shown, ms", r.get("ours_first.in.first_window_ms"))
    row("  of it: play to Started, ms", r.get("ours_first.in.first_started_ms"))
    row("  of it: play to first painted picture, ms", r.get("ours_first.in.first_from_play_ms"))
    row("  the same with OpenGL loaded, software surface, ms",
        median_of(r, "ours_first_gl"), "mpv --frames=1", first_mpv)
    row("    of it: process start to window shown (OpenGL loads here), ms",
        r.get("ours_first_gl.in.first_window_ms"))
    row("    of it: play to first painted picture, ms",
        r.get("ours_first_gl.in.first_from_play_ms"))
    row("process start to first picture, OpenGL surface (vgpu), ms",
        median_of(r, "ours_first_gpu"), "mpv --vo=gpu --frames=1", median_of(r, "mpv_first_gpu"),
        "<= 0.5 x mpv", 0.5)
    spread("ours_first_gpu", "mpv_first_gpu")
    row("  of it: process start to window shown, ms", r.get("ours_first_gpu.in.first_window_ms"))
    row("  of it: play to first painted picture, ms",
        r.get("ours_first_gpu.in.first_from_play_ms"))
    row("  floor: our process starting Qt on the display and ending, nothing played, ms",
        median_of(r, "ours_floor"), "mpv --version", median_of(r, "mpv_floor"))
    for tag in ("1080", "720"):
        row(f"open to Started, ms ({tag}p, median)", r.get(f"ours.p{tag}.open_started_ms"))
        row(f"open to first painted picture, ms ({tag}p, median)",
            r.get(f"ours.p{tag}.open_painted_ms"))
    for tag in ("720", "1080"):
        row(f"10 s step seek to picture, ms ({tag}p, median of 20)",
            r.get(f"ours.p{tag}.seek_ms"))
        row(f"  fastest / slowest, ms ({tag}p)", r.get(f"ours.p{tag}.seek_min_ms"),
            "slowest", r.get(f"ours.p{tag}.seek_max_ms"))
        rows[-1] = rows[-1][:4] + ("",) + rows[-1][5:]
        slowest = r.get(f"ours.p{tag}.seek_max_ms")
        if tag == "720" and slowest is not None:
            rows[-1] = rows[-1][:5] + ("slowest < 100 ms", "met" if slowest < 100 else "MISSED")
    row("index bytes a row", r.get("ours.p1080.index_bytes_per_row"), target="<= 8", limit=8)
    if r.get("ours.soak_minutes") is not None:
        minutes = fmt(r.get("ours.soak_minutes"))
        row(f"soak ({minutes} min at 4x): RSS growth after the first minute, MB",
            r.get("ours.soak_rss_growth_mb"), target="< 5", limit=4.999)
        row("  underruns after the first minute, all", r.get("ours.soak_underruns"))
        row("  of them in a pause (the device plays out what it held)",
            r.get("ours.soak_underruns_paused"))
        row("  of them at the item's end (it waits, paused)",
            r.get("ours.soak_underruns_ended"))
        for key, text in (("seek", "in the second after a seek"),
                          ("rate", "in the second after a rate change"),
                          ("playing", "in plain playing")):
            row(f"  of them {text}", r.get(f"ours.soak_underruns_{key}"), target="0", limit=0)
        row("    of those in plain playing, after the machine stalled a thread of ours >= 50 ms",
            r.get("ours.soak_underruns_playing_stalled"))
        row("  engine errors", r.get("ours.soak_errors"), target="0", limit=0)
        row("  pictures painted / due while playing", r.get("ours.soak_painted_ratio"))
    if len(sys.argv) > 3:
        try:
            text = open(sys.argv[3]).read()
            m = re.search(r"open \(warm cache.*?median ([0-9.]+) ms", text)
            b = re.search(r"([0-9.]+) bytes a row", text)
            if m:
                row("open of a 3-hour table, ms (velq_bench, median)", float(m.group(1)),
                    target="< 30", limit=30)
            if b:
                row("index bytes a row, 3-hour table (velq_bench)", float(b.group(1)),
                    target="<= 8", limit=8)
        except OSError:
            pass

    head = ("figure", "ours", "anchor", "anchor value", "ours / anchor", "target", "")
    widths = [max(len(str(x[i])) for x in rows + [head]) for i in range(len(head))]
    lines = ["| " + " | ".join(str(x[i]).ljust(widths[i]) for i in range(len(head))) + " |"
             for x in [head] + rows]
    lines.insert(1, "|" + "|".join("-" * (w + 2) for w in widths) + "|")

    # Where the time goes, from the sampling profile: shares of our process's samples.
    groups = [
        ("decode (libavcodec)", ("libavcodec",)),
        ("scale + convert (libswscale)", ("libswscale",)),
        ("filter graphs (libavfilter, libavutil)", ("libavfilter", "libavutil")),
        ("audio out (Qt Multimedia, PulseAudio client)", ("libQt5Multimedia", "libpulse",
                                                          "libqtmedia_pulse", "libswresample")),
        ("paint (Qt GUI/Widgets, xcb, X11)", ("libQt5Gui", "libQt5Widgets", "libxcb", "libX11",
                                              "libQt5XcbQpa", "libqxcb")),
        ("memory copies, C library", ("libc.so", "libc-")),
        ("kernel", ("[kernel",)),
    ]
    profile = []
    for rate in (1, 4):
        shares = {k[len(f"profile.r{rate}.dso."):]: v for k, v in r.items()
                  if k.startswith(f"profile.r{rate}.dso.")}
        if not shares:
            continue
        col = {}
        for name, keys in groups:
            col[name] = sum(v for d, v in shares.items() if any(d.startswith(k) for k in keys))
        col["other"] = max(0.0, sum(shares.values()) - sum(col.values()))
        profile.append((rate, col))
    if profile:
        lines += ["", "Where our time goes (share of samples of our process, perf cpu-clock):", ""]
        lines.append("| stage | " + " | ".join(f"{rate}.0x" for rate, _ in profile) + " |")
        lines.append("|---|" + "---|" * len(profile))
        for name in [g[0] for g in groups] + ["other"]:
            lines.append(f"| {name} | " + " | ".join(f"{c[name]:.1f} %" for _, c in profile) + " |")
    threads = [("thread_decoder", "Decoder thread: read, decode, graphs"),
               ("thread_slices", "video graph slice workers: scale, convert"),
               ("thread_player", "Player thread: sound out, hand-over"),
               ("thread_interface", "interface thread: paint"),
               ("thread_other", "other threads")]
    if any(play("ours", 1, f"in.{k}") is not None for k, _ in threads):
        lines += ["", "Our CPU seconds a media second by thread (playing only):", "",
                  "| thread | 1.0x | 2.0x | 4.0x |", "|---|---|---|---|"]
        for key, text in threads:
            lines.append(f"| {text} | " + " | ".join(
                fmt(play("ours", rate, f"in.{key}")) for rate in (1, 2, 4)) + " |")

    out = "\n".join(lines) + "\n"
    intro = ("# Engine benchmark\n\nSame content, same machine, one run. Absolute times on a "
             "shared machine are noise: read the ratios.\n\n")
    with open(sys.argv[2], "w") as f:
        f.write(intro + out)
    print(out, end="")
    print(f"(written to {sys.argv[2]})")


if __name__ == "__main__":
    main()
