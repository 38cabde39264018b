#!/usr/bin/python3
"""A screen reader's view of the real window, read over AT-SPI with pyatspi.

Run inside a session bus that can start Debian's accessibility bus (dbus-run-session) and
an X server. For each interface language it starts the window program given as the first
argument (a course open, its first lesson played to its third second and paused), walks
the window's accessible tree, and checks that the play button, the seek bar with its
value, the outline's rows and the segment's heading with their names and states, and,
after the reader presses the row closed behind the exam, the error overlay's message,
heard as an alert when it appears; all in that language.
"""
import os
import select
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

LIMIT = 60  # seconds for any one thing to show; the machine may be loaded

# What each language says. Rows: (start of the name, words that must be in it, words
# that must not be, selected).
TEXTS = {
    "English": {
        "play": "Play",
        "seek": "Seek Bar",
        "position": " of 1 min 0 s",
        "rows": [
            ("1. Long lesson", ["Video", "1 min 0 s", "current", "downloaded"], ["closed"], True),
            ("2. Reading", ["Text"], ["current", "closed"], False),
            ("3. Gate", ["Exam"], ["current", "closed"], False),
            ("4. After the gate", ["Video", "20 s", "closed until its exam is passed",
                                   "downloaded"], ["current"], False),
        ],
        "error": "You have not passed the prerequisite test for this part.",
    },
    "Farsi": {
        "play": "پخش",
        "seek": "نوار پیشرفت",
        "position": " از 1 دقیقه 0 ثانیه",
        "rows": [
            ("1. Long lesson", ["ویدیو", "1 دقیقه 0 ثانیه", "در حال نمایش", "دانلود شده"],
             ["بسته"], True),
            ("2. Reading", ["متن"], ["در حال نمایش", "بسته"], False),
            ("3. Gate", ["آزمون"], ["در حال نمایش", "بسته"], False),
            ("4. After the gate", ["ویدیو", "20 ثانیه", "بسته تا قبولی در آزمون آن",
                                   "دانلود شده"], ["در حال نمایش"], False),
        ],
        "error": "شما آزمون پیش‌نیاز این بخش را نگذرانده‌اید.",
    },
}

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(look, what):
    """Polls the tree until look() gives something, for at most LIMIT seconds."""
    deadline = time.monotonic() + LIMIT
    while True:
        pump()
        try:
            found = look()
        except Exception:  # a node that went away while it was read
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            check(False, "in time: " + (what() if callable(what) else what))
            return None
        time.sleep(0.2)


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(app, role, test=lambda n: True):
    for node in walk(app):
        if node.getRole() == role and showing(node) and test(node):
            return node
    return None


def read(program, language):
    texts = TEXTS[language]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    window = subprocess.Popen([program, language], env=env, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    try:
        # The window makes its media first: "ready" comes when the lesson is paused.
        ready, _, _ = select.select([window.stdout], [], [], 3 * LIMIT)
        line = window.stdout.readline() if ready else ""
        if not check(line.strip() == "ready", language + ": the window played and paused"):
            return
        app = wait_for(lambda: application(window.pid), language + ": the application")
        if app is None:
            return

        # The play button says what a press does now: the lesson is paused.
        # What is missing once is missing: the language's other checks are skipped.
        play = wait_for(lambda: find(app, pyatspi.ROLE_PUSH_BUTTON,
                                     lambda n: n.name == texts["play"]),
                        language + ": the play button named " + texts["play"])
        if play is None:
            return
        actions = play.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        check("Press" in names, language + ": the play button can be pressed %s" % names)

        seek = wait_for(lambda: find(app, pyatspi.ROLE_SLIDER,
                                     lambda n: n.name == texts["seek"]),
                        language + ": the seek bar")
        if seek is None:
            return
        value = seek.queryValue()
        check(value.maximumValue == 60, language + ": seek bar's length 60 (%s)"
              % value.maximumValue)
        check(3 <= value.currentValue <= 10, language + ": seek bar's value at the pause (%s)"
              % value.currentValue)
        check(seek.description.endswith(texts["position"]),
              language + ": seek bar's position in words (%s)" % seek.description)

        def all_rows():
            found = {}
            for node in walk(app):
                if node.getRole() == pyatspi.ROLE_LIST_ITEM and showing(node):
                    for start, _, _, _ in texts["rows"]:
                        if node.name.startswith(start):
                            found[start] = node
            return found if len(found) == len(texts["rows"]) else None

        rows = wait_for(all_rows, language + ": the outline's rows by number and name")
        if rows is None:
            return
        for start, present, absent, selected in texts["rows"]:
            node = rows[start]
            name = node.name
            for word in present:
                check(word in name, "%s: row %r says %r" % (language, name, word))
            for word in absent:
                check(word not in name, "%s: row %r does not say %r" % (language, name, word))
            check(node.getState().contains(pyatspi.STATE_SELECTED) == selected,
                  "%s: row %r selected: %s" % (language, name, selected))

        # The segment's heading: open, since it holds the current row.
        segment = find(app, pyatspi.ROLE_LIST_ITEM, lambda n: n.name.startswith("Week one"))
        if check(segment is not None, language + ": the segment's heading"):
            check(segment.getState().contains(pyatspi.STATE_EXPANDED),
                  "%s: the segment %r is open" % (language, segment.name))

        # The reader presses the closed row: the error overlay appears, is announced as an
        # alert that shows, and is read.
        heard = []

        def listen(event):
            try:
                if event.source.getRole() == pyatspi.ROLE_ALERT and event.detail1 == 1:
                    heard.append(event.source.name)
            except Exception:  # a node that went away while it was read
                pass

        pyatspi.Registry.registerEventListener(listen, "object:state-changed:showing")
        try:
            rows[texts["rows"][3][0]].queryAction().doAction(0)
            alert = wait_for(lambda: find(app, pyatspi.ROLE_ALERT,
                                          lambda n: n.name == texts["error"]),
                             language + ": the error overlay says " + texts["error"])
            check(alert is not None, language + ": the error overlay is read")
            announced = wait_for(lambda: texts["error"] in heard,
                                 lambda: language + ": the error overlay is announced %s" % heard)
            check(bool(announced), language + ": the error overlay is announced when it appears")
        finally:
            pyatspi.Registry.deregisterEventListener(listen, "object:state-changed:showing")
    finally:
        window.stdin.close()
        try:
            window.wait(60)
        except subprocess.TimeoutExpired:
            window.kill()
            window.wait()


def main():
    program = sys.argv[1]
    for language in sys.argv[2:] or ["English", "Farsi"]:
        read(program, language)
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("all read")
    return 0


if __name__ == "__main__":
    sys.exit(main())
