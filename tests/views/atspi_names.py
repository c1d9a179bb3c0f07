#!/usr/bin/env python3
"""Prints what screen readers find in a running application, one line per object:
role, name and (for checkable ones) its checked state, indented by depth.

atspi_names.py APP_NAME [ROOT_NAME]  -- ROOT_NAME limits the walk to the first object of that name.
"""
import sys

import pyatspi


def walk(node, depth, out, limit=20000):
    if node is None or len(out) > limit:
        return
    try:
        role = node.getRoleName()
        name = node.name or ""
        states = node.getState()
        checked = ""
        if states.contains(pyatspi.STATE_CHECKABLE):
            checked = " [checked]" if states.contains(pyatspi.STATE_CHECKED) else " [unchecked]"
        out.append(f"{'  ' * depth}{role}: {name}{checked}")
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, out, limit)
    except Exception:  # objects vanish while the tree is read
        return


def find(node, name):
    if node is None:
        return None
    try:
        if node.name == name:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def main():
    app_name = sys.argv[1]
    root_name = sys.argv[2] if len(sys.argv) > 2 else None
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != app_name:
            continue
        root = find(app, root_name) if root_name else app
        if root is None:
            continue
        out = []
        walk(root, 0, out)
        print("\n".join(out))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
