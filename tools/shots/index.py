#!/usr/bin/env python3
"""Writes the picture gallery's index.html: one row per screen, one column per language.

Usage: index.py SHOTS_DIR LANGUAGE...
Reads SHOTS_DIR/screens-<language>.txt (name TAB caption TAB "ok" or why it is missing),
as orvshots writes them; screens keep the order of the first language that lists them.
The texts that do not fit (fit-<language>.txt: name TAB fault) show under their picture.
"""
import html
import os
import sys


def read_list(folder, language):
    rows = []
    path = os.path.join(folder, "screens-%s.txt" % language)
    if not os.path.exists(path):
        return rows
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3:
                rows.append(parts)
    return rows


def read_faults(folder, language):
    faults = {}
    path = os.path.join(folder, "fit-%s.txt" % language)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                name, _, fault = line.rstrip("\n").partition("\t")
                faults.setdefault(name, []).append(fault)
    return faults


def main():
    folder, languages = sys.argv[1], sys.argv[2:]
    order, captions, status = [], {}, {}
    faults = {language: read_faults(folder, language) for language in languages}
    for language in languages:
        for name, caption, state in read_list(folder, language):
            if name not in captions:
                order.append(name)
                captions[name] = caption
            status[(name, language)] = state
    out = ['<!DOCTYPE html><html><head><meta charset="utf-8"><title>Orvantis screens</title>',
           "<style>body{font-family:sans-serif;background:#222;color:#ddd;margin:10px}"
           "table{border-collapse:collapse;width:100%}td,th{vertical-align:top;padding:4px;"
           "border-bottom:1px solid #444}th{position:sticky;top:0;background:#333}"
           "img{width:100%;height:auto;display:block}td.name{width:12%;font-size:13px}"
           ".missing{color:#f66}a{color:#8cf}nav a{margin-right:8px;font-size:12px}</style>",
           "</head><body><h1>Orvantis: every screen in %d languages</h1>" % len(languages)]
    missing = sum(1 for n in order for l in languages if status.get((n, l)) != "ok")
    out.append("<p>%d screens, %d pictures missing. Click a picture for full size.</p><nav>"
               % (len(order), missing))
    out += ['<a href="#%s">%s</a>' % (html.escape(n), html.escape(n)) for n in order]
    out.append("</nav><table><tr><th>screen</th>")
    out += ["<th>%s</th>" % html.escape(l) for l in languages]
    out.append("</tr>")
    for name in order:
        out.append('<tr id="%s"><td class="name"><b>%s</b><br>%s</td>'
                   % (html.escape(name), html.escape(name), html.escape(captions[name])))
        for language in languages:
            state = status.get((name, language))
            file = "%s-%s.png" % (name, language)
            if state == "ok" and os.path.exists(os.path.join(folder, file)):
                out.append('<td><a href="%s"><img src="%s" alt="%s" loading="lazy"></a>%s</td>'
                           % (file, file, html.escape(file),
                              "".join('<div class="missing">%s</div>' % html.escape(f)
                                      for f in faults[language].get(name, []))))
            else:
                out.append('<td class="missing">missing: %s</td>'
                           % html.escape(state or "not drawn"))
        out.append("</tr>")
    out.append("</table></body></html>")
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
