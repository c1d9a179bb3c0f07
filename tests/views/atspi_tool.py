#!/usr/bin/python3
"""Reads and drives a running Qt application over AT-SPI, for the process-level tests.

  atspi_tool.py wait-text APP TEXT [SECONDS]   wait until an object's name contains TEXT
  atspi_tool.py press APP NAME [SECONDS]       wait for a button named NAME, then press it
  atspi_tool.py dump APP                       print every role and name (for debugging)
  atspi_tool.py start                          bring the accessibility bus up (before the app starts)
"""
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
