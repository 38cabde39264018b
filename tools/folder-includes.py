#!/usr/bin/env python3
"""Prints which source folders include which, and fails when the folders include each
other in a cycle (each folder must sit above or below another, never both).

Usage: folder-includes.py [source root] [--quiet]
"""
import os
import re
import sys

FOLDERS = ["app", "session", "window", "root", "media", "player_ui", "course", "exam", "library",
           "downloads", "settings", "overlays", "platform"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def generated_headers(root):
    # A header made at configure time from "<name>.in" belongs to the folder of its template.
    owners = {}
    for folder in FOLDERS:
        for name in os.listdir(os.path.join(root, folder)):
            if name.endswith(".h.in"):
                owners[name[:-3]] = folder
    return owners


def folder_edges(root):
    owners = generated_headers(root)
    edges = {f: {} for f in FOLDERS}
    for folder in FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    head = target.split("/", 1)[0] if "/" in target else owners.get(target)
                    if head in edges and head != folder:
                        edges[folder].setdefault(head, []).append(
                            "%s -> %s" % (os.path.relpath(path, root), target))
    return edges


def cycles(edges):
    # Tarjan's strongly connected components; any component of two or more is a cycle.
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in edges:
        if v not in index:
            visit(v)
    return found


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    quiet = "--quiet" in sys.argv[1:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    edges = folder_edges(root)
    if not quiet:
        for folder in FOLDERS:
            for target in sorted(edges[folder]):
                print("%s -> %s (%d)" % (folder, target, len(edges[folder][target])))
    bad = cycles(edges)
    for component in bad:
        print("include cycle between: " + ", ".join(component))
        for folder in component:
            for target in component:
                for line in edges[folder].get(target, []):
                    print("    " + line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
