#!/usr/bin/python3
"""Records what a screen reader hears of an application's focus, for the process-level tests.

atspi_focus.py watch APP LOG    appends one line per event of APP to LOG until killed:
                                  "focus ROLE|NAME" for a focus event (or focused state gained),
                                  "activate ROLE|NAME" and "deactivate ROLE|NAME" for its windows,
                                  "menu ROLE: NAME [checked]" for every child of a menu whose
                                  item got the focus;
                                LOG gets the line "ready" once the listeners are registered
atspi_focus.py focused APP      prints "ROLE|NAME" of the object of APP whose state is focused
APP is matched without regard to case. Exit status 1 when nothing is focused.
"""
import sys

import pyatspi


def describe(node):
    try:
        return f"{node.getRoleName()}|{node.name or ''}"
    except Exception:  # the object went away meanwhile
        return "gone|"


def spoken(node):
    states = node.getState()
    line = f"{node.getRoleName()}: {node.name or ''}"
    # Qt's bridge tells "checked" of a checked menu item, not always "checkable" of the others.
    if states.contains(pyatspi.STATE_CHECKED):
        line += " [checked]"
    elif states.contains(pyatspi.STATE_CHECKABLE):
        line += " [unchecked]"
    return line


def app_name(event):
    try:
        return (event.host_application.name or "").lower()
    except Exception:
        return ""


def watch(name, path):
    out = open(path, "a", buffering=1)

    def on_event(event):
        if app_name(event) != name:
            return
        kind = event.type
        if kind.startswith("focus") or (kind == "object:state-changed:focused" and event.detail1 == 1):
            out.write(f"focus {describe(event.source)}\n")
            # A popup menu is not a child of the application: a screen reader meets it through
            # its focused item, and reads the rest from the item's parent.
            try:
                if event.source.getRoleName() == "menu item" and event.source.parent is not None:
                    menu = event.source.parent
                    for i in range(menu.childCount):
                        out.write(f"menu {spoken(menu.getChildAtIndex(i))}\n")
            except Exception:  # the menu closed meanwhile
                pass
        elif kind == "window:activate":
            out.write(f"activate {describe(event.source)}\n")
        elif kind == "window:deactivate":
            out.write(f"deactivate {describe(event.source)}\n")

    for kind in ("focus:", "object:state-changed:focused", "window:activate", "window:deactivate"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    out.write("ready\n")
    pyatspi.Registry.start()


def focused(node, depth=0):
    if node is None or depth > 60:
        return None
    try:
        states = node.getState()
        if states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SHOWING):
            return node
        for i in range(node.childCount):
            found = focused(node.getChildAtIndex(i), depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def main():
    command, name = sys.argv[1], sys.argv[2].lower()
    if command == "watch":
        watch(name, sys.argv[3])
        return 0
    if command == "focused":
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "").lower() == name:
                node = focused(app)
                if node is not None:
                    print(describe(node))
                    return 0
        return 1
    print("unknown command " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
