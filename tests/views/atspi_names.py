#!/usr/bin/python3
"""Reads and drives a running application as a screen reader does (AT-SPI).

atspi_names.py dump APP [ROOT]    one line per object (role: name [checked]), indented by depth;
                                  ROOT limits the walk to the first object of that name
atspi_names.py press APP NAME     performs the first action (press, toggle) of the object so named
atspi_names.py center APP NAME    prints the screen position "x y" of that object's centre
atspi_names.py actions APP NAME   prints the object's role and its action names: "push button: Press"
atspi_names.py visible APP NAME   whether that object is on screen: showing, with a size, and within
                                  its window (a scene checks its state with it)
APP is matched without regard to case; a NAME ending in * matches the names that begin so. Exit status 1 when the application or object is not found.
"""
import sys

import pyatspi


def walk(node, depth, out, limit=20000):
    if node is None or len(out) > limit:
        return
    try:
        states = node.getState()
        checked = ""
        if states.contains(pyatspi.STATE_CHECKABLE):
            checked = " [checked]" if states.contains(pyatspi.STATE_CHECKED) else " [unchecked]"
        out.append(f"{'  ' * depth}{node.getRoleName()}: {node.name or ''}{checked}")
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, out, limit)
    except Exception:  # objects vanish while the tree is read
        return


def named(node, name):
    """A name ending in * matches every name that starts with what comes before it."""
    if name.endswith("*"):
        return (node.name or "").startswith(name[:-1])
    return node.name == name


def find(node, name):
    if node is None:
        return None
    try:
        if named(node, name) and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def top_level(node):
    """The window that holds the node: the child of the application it is in, or the menu (a window
    of its own, which may reach past the one it opened from)."""
    menus = {pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU}
    while node is not None:
        parent = node.parent
        if node.getRole() in menus or parent is None or parent.getRole() == pyatspi.ROLE_APPLICATION:
            return node
        node = parent
    return None


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def on_screen(node):
    extents = tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    window = top_level(node)
    if window is not None and window is not node:
        if not inside(extents, tuple(window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))):
            return False
    return extents[2] > 0 and extents[3] > 0


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == name.lower():
            yield app


def main():
    command, app_name = sys.argv[1], sys.argv[2]
    target = sys.argv[3] if len(sys.argv) > 3 else None
    for app in application(app_name):
        node = find(app, target) if target else app
        if node is None:
            continue
        if command == "dump":
            out = []
            walk(node, 0, out)
            print("\n".join(out))
        elif command == "press":
            action = node.queryAction()
            if action.nActions == 0:
                return 1
            action.doAction(0)
        elif command == "actions":
            action = node.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            print(f"{node.getRoleName()}: {','.join(names)}")
        elif command == "visible":
            if not on_screen(node):
                continue
            x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(f"{node.getRoleName()} at {x},{y} {w}x{h}")
        elif command == "center":
            x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(f"{x + w // 2} {y + h // 2}")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
