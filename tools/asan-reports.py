#!/usr/bin/env python3
"""Counts the sanitizer reports in a folder of log files (one file a process).

A leak whose allocation stack, past the allocator itself, lies wholly in an "<unknown
module>" was made by a library that had been unloaded before the leak check ran: the
OpenGL driver, which the window system's GL integration unloads when its display closes.
Nothing of ours can be on such a stack (our code is never unloaded, and its frames would
be named), and the suppressions cannot name a library that is gone. Such leaks are listed
but not counted; everything else is.

    asan-reports.py LOG_DIR    prints a summary; exit 1 when any report counts
"""
import os
import re
import sys

HEADER = re.compile(r"^==(?:[^=]+==)?\d+==ERROR: (\w+)")
LEAK = re.compile(r"^(Direct|Indirect) leak of (\d+) byte")
FRAME = re.compile(r"^\s+#(\d+) 0x[0-9a-f]+ (.*)$")


def leaks_in_unloaded_code(block):
    """True when every leak of a LeakSanitizer block was allocated in unloaded code."""
    leaks = []
    for line in block:
        if LEAK.match(line):
            leaks.append([])
        elif leaks:
            m = FRAME.match(line)
            if m and m.group(1) != "0":
                leaks[-1].append(m.group(2))
    return bool(leaks) and all(
        frames and all(f.strip() == "(<unknown module>)" for f in frames) for frames in leaks)


def main():
    folder = sys.argv[1]
    counted, unloaded = [], []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), errors="replace") as f:
            lines = f.read().splitlines()
        blocks, current = [], None
        for line in lines:
            if HEADER.match(line) or "runtime error:" in line:
                current = [line]
                blocks.append(current)
            elif current is not None:
                current.append(line)
        for block in blocks:
            kind = HEADER.match(block[0])
            if kind and kind.group(1) == "LeakSanitizer" and leaks_in_unloaded_code(block):
                unloaded.append(name)
            else:
                summary = next((l for l in block if l.startswith("SUMMARY:")), block[0])
                counted.append(f"{name}: {summary.strip()}")
    for name in unloaded:
        print(f"not counted: {name}: leaks allocated only in unloaded library code")
    for line in counted:
        print(f"REPORT {line}")
    print(f"asan: {len(counted)} report(s) counted, {len(unloaded)} in unloaded library code")
    return 1 if counted else 0


if __name__ == "__main__":
    sys.exit(main())
