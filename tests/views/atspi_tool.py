#!/usr/bin/python3
"""Reads and drives a running Qt application over AT-SPI, for the process-level tests.

  atspi_tool.py wait-text APP TEXT [SECONDS]   wait until an object's name contains TEXT
  atspi_tool.py press APP NAME [SECONDS]       wait for a button named NAME, then press it
  atspi_tool.py dump APP                       print every role and name (for debugging)
  atspi_tool.py start                          bring the accessibility bus up (before the app starts)
"""
import subprocess
import sys
import time

import pyatspi


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def find(app_name, match):
    app = application(app_name)
    if app is None:
        return None
    for node in walk(app):
        try:
            if match(node):
                return node
        except Exception:
            continue
    return None


def wait_for(app_name, match, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        node = find(app_name, match)
        if node is not None:
            return node
        time.sleep(0.1)
    return None


# Helpers for audits that read objects one by one and watch focus events. Every read may fail
# when the object has gone; they answer an empty value then.

def role_of(node):
    try:
        return node.getRoleName() or ""
    except Exception:
        return ""


def name_of(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def states_of(node):
    """The object's states as a set of pyatspi state constants (empty when it is gone)."""
    try:
        return set(node.getState().getStates())
    except Exception:
        return set()


def action_names(node):
    try:
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except Exception:
        return []


def children_of(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def ancestors(node):
    """The object's parents, nearest first, up to (not including) the application."""
    chain = []
    current = node
    for _ in range(100):
        try:
            parent = current.parent
        except Exception:
            break
        if parent is None or role_of(parent) in ("application", "desktop frame", ""):
            break
        chain.append(parent)
        current = parent
    return chain


def describe(node):
    """Role and name as a screen reader would say them, e.g. push button "Stage"."""
    name = name_of(node)
    return '%s "%s"' % (role_of(node), name) if name else role_of(node)


def path_of(node):
    """From the window down to the object, e.g. frame "Wisp" > filler[2] > push button "Stage"."""
    steps = []
    for item in [node] + ancestors(node):
        step = describe(item)
        if not name_of(item):
            try:
                step += "[%d]" % item.getIndexInParent()
            except Exception:
                pass
        steps.append(step)
    return " > ".join(reversed(steps))


def center(node):
    """The screen position (x, y) of the object's centre."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x + w // 2, y + h // 2


def top_level(node):
    """The window (or popup) that holds the object: its last ancestor below the application."""
    chain = ancestors(node)
    return chain[-1] if chain else node


class FocusWatch:
    """Records every object that gains focus, as a screen reader hears of it on the bus.

    Create it before the application starts, so that the application knows from its first
    moment that someone listens. Events arrive only while pump() or wait() runs."""

    def __init__(self):
        from gi.repository import GLib

        self._context = GLib.MainContext.default()
        self._queue = []
        # One dict per event: node, role, name, path, chain ((role, name) from the object up to
        # its window), top (the window or popup) and top_name.
        self.events = []
        pyatspi.Registry.registerEventListener(self._on_event, "object:state-changed:focused")

    def _on_event(self, event):
        if event.detail1:
            self._queue.append(event.source)

    def pump(self, seconds=0.0):
        deadline = time.monotonic() + seconds
        while True:
            while self._context.pending():
                self._context.iteration(False)
            queued, self._queue = self._queue, []
            for node in queued:
                # Read now: the object (a popup's item) may be gone by the time it is looked at.
                chain = [node] + ancestors(node)
                self.events.append({
                    "node": node,
                    "role": role_of(node),
                    "name": name_of(node),
                    "path": path_of(node),
                    "chain": [(role_of(n), name_of(n)) for n in chain],
                    "top": chain[-1],
                    "top_name": name_of(chain[-1]),
                })
            if time.monotonic() >= deadline:
                return
            time.sleep(0.02)

    def mark(self):
        self.pump()
        return len(self.events)

    def wait(self, match, since, seconds):
        """The first event after `since` for which match(event) holds, or None after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            self.pump()
            for event in self.events[since:]:
                if match(event):
                    return event
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.05)


def end_process(process, seconds=20):
    """Asks a process started by the test to end, and kills it when it has not within `seconds`."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main(argv):
    if argv[1] == "start":
        pyatspi.Registry.getDesktop(0)
        return 0
    command, app_name = argv[1], argv[2]
    if command == "dump":
        app = application(app_name)
        for node in walk(app):
            print(node.getRoleName(), "|", node.name, "|", node.description)
        return 0
    target = argv[3]
    seconds = float(argv[4]) if len(argv) > 4 else 15
    if command == "wait-text":
        node = wait_for(app_name, lambda n: target in (n.name or ""), seconds)
        if node is None:
            print("no object named with %r in %s" % (target, app_name), file=sys.stderr)
            return 1
        print(node.name)
        return 0
    if command == "press":
        node = wait_for(app_name, lambda n: n.getRoleName() == "push button" and n.name == target, seconds)
        if node is None:
            print("no button named %r in %s" % (target, app_name), file=sys.stderr)
            return 1
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("Press", "press", "click"):
                action.doAction(i)
                return 0
        action.doAction(0)
        return 0
    print("unknown command " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
