#!/usr/bin/env python3
"""Multiplies the test time-outs of a build folder: scale-timeouts.py BUILD_DIR FACTOR TAG.

Time-outs are test properties, which ctest's --timeout does not override, so they are
scaled in the generated CTestTestfile.cmake files (written afresh by every configure).
TAG marks a file as done, so that a second run does not scale it twice."""
import os
import re
import sys

root, scale, tag = sys.argv[1], int(sys.argv[2]), "# %s time-outs scaled" % sys.argv[3]
for folder, _, files in os.walk(root):
    if "CTestTestfile.cmake" not in files:
        continue
    path = os.path.join(folder, "CTestTestfile.cmake")
    text = open(path).read()
    if tag in text:
        continue
    text = re.sub(r"\bTIMEOUT \"(\d+)\"", lambda m: 'TIMEOUT "%d"' % (int(m.group(1)) * scale), text)
    # A test that sets QtTest's own guard on one test function gets it scaled too.
    text = re.sub(r"\bQTEST_FUNCTION_TIMEOUT=(\d+)",
                  lambda m: "QTEST_FUNCTION_TIMEOUT=%d" % (int(m.group(1)) * scale), text)
    open(path, "w").write(text + tag + "\n")
