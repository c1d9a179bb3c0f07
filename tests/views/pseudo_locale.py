#!/usr/bin/python3
"""Walks every screen of the running app (started under the pseudo-locale en_XA) over AT-SPI and
fails on what a longer language would show wrong:

- a shown text in plain English: not in brackets and accented, so not read through a catalogue,
  unless it is one of the things that stay as they are (the brand, the user's own lines, names,
  addresses, key names: see translations/README.md);
- a text cut by its control: glyphs that run into a label's edge on the screen as shown (Qt
  reports no text extents for labels over AT-SPI), or a pseudo text that lost its closing
  bracket to an ellipsis.

  pseudo_locale.py WISPCTL SERVER_ADDRESS WORKDIR

Prints one line per fault, FAIL [screen] path: what, and exits 1 when there was any.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa: E402

from atspi_tool import application, path_of, role_of, name_of, states_of, walk  # noqa: E402

wispctl, address, workdir = sys.argv[1], sys.argv[2], sys.argv[3]
APP = "Wisp"
# What stays as it is in every language: the brand, the fixture's own lines and names, addresses,
# key names on key caps.
KEPT = [
    "Wisp", "wispctl", "sam", "@sam", address, "abc1234",
    "Wrote the release notes", "Reviewed the billing migration plan",
    "Fixed the login redirect https://github.com/octo/app/pull/12", "Fixed the login redirect", "octo/app#12",
    "Northwind Labs", "API gateway",  # the stand-in server's seeded firm and project
    "Alt", "Space", "Ctrl", "Shift", "Super", "Enter", "Esc",
]
KEPT_PATTERN = re.compile(r"https?://\S+|[\w.-]+/[\w.-]+(#\d+)?|\d+")
ENGLISH_WORD = re.compile(r"[A-Za-z]{3,}")
ACCENTED = re.compile(r"[\u00c0-\u024f\u1e00-\u1eff]")
faults = []


def plain_english(text):
    """The part of TEXT that reads as English outside any pseudo text, or an empty string."""
    rest = re.sub(r"\[[^\]]*\]?", " ", text) if ACCENTED.search(text) else text
    for kept in sorted(KEPT, key=len, reverse=True):
        rest = rest.replace(kept, " ")
    rest = KEPT_PATTERN.sub(" ", rest)
    return " ".join(ENGLISH_WORD.findall(rest))


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


class Screen:
    """The screen as shown, read once per screen from the X server (ImageMagick's import)."""

    def __init__(self, path):
        subprocess.run(["import", "-window", "root", "-depth", "8", path], check=True)
        data = open(path, "rb").read()
        fields, offset = [], 0
        while len(fields) < 4:  # P6, width, height, maximum; comments are not written by import
            while data[offset:offset + 1].isspace():
                offset += 1
            end = offset
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[offset:end])
            offset = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[offset + 1:]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def inked(self, x, top, bottom):
        """Whether the column x, from top to bottom, holds a pixel unlike the rest (a glyph)."""
        if not 0 <= x < self.width:
            return False
        column = [self.at(x, y) for y in range(max(top, 0), min(bottom, self.height))]
        if not column:
            return False
        ground = max(set(column), key=column.count)
        return any(sum(abs(a - b) for a, b in zip(pixel, ground)) > 96 for pixel in column)


measured = 0


def extents(node):
    try:
        return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return (0, 0, 0, 0)


def window_of(node):
    window = node
    for _ in range(100):
        parent = window.parent
        if parent is None or role_of(parent) in ("application", ""):
            return window
        window = parent
    return window


def cut_off(screen, node):
    """Whether a single-line label's text runs into its first or last column, which a label that
    fits its text leaves blank. Wrapped labels (taller than two lines) fill their lines to the
    edge and are passed over, as are labels scrolled partly out of their window. (Buttons clip
    their text inside their padding, where no glyph shows it: their texts are checked by their
    ellipsis and by the screenshots.)"""
    global measured
    x, y, width, height = extents(node)
    wx, wy, wwidth, wheight = extents(window_of(node))
    if width < 8 or height < 8 or height > 32:
        return False
    if x < wx or y < wy or x + width > wx + wwidth or y + height > wy + wheight:
        return False
    measured += 1
    top, bottom = y + height // 4, y + height - height // 4
    return screen.inked(x, top, bottom) or screen.inked(x + width - 1, top, bottom)


def read(screen):
    shot = Screen(os.path.join(workdir, screen + ".ppm"))
    app = application(APP)
    if app is None:
        faults.append(f"[{screen}] the app is not on the accessibility bus")
        return
    seen = 0
    for node in walk(app):
        states = states_of(node)
        if pyatspi.STATE_SHOWING not in states or pyatspi.STATE_VISIBLE not in states:
            continue
        role = role_of(node)
        if role in ("application", "scroll bar"):
            continue
        editable = pyatspi.STATE_EDITABLE in states
        texts = [name_of(node)]
        if not editable:
            texts.append(text_of(node))
        for text in {t for t in texts if t}:
            seen += 1
            english = plain_english(text)
            if english:
                faults.append(f"[{screen}] {path_of(node)}: in plain English: {english!r}")
            if text.endswith("…") and "[" in text and "]" not in text:
                faults.append(f"[{screen}] {path_of(node)}: cut: {text!r}")
        # A label inside a button (a switcher's name) is cut by the button, with an ellipsis.
        inside_button = role_of(node.parent) == "push button"
        if name_of(node) and role == "label" and not inside_button:
            if cut_off(shot, node):
                faults.append(f"[{screen}] {path_of(node)}: its text runs into its edge (cut)")
    if seen == 0:
        faults.append(f"[{screen}] no text read")


def show(what, settle=1.5):
    subprocess.run([wispctl, "show", what], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(settle)


for screen in ("main", "history", "settings", "quick"):
    show(screen)
    read(screen)
    if screen == "quick":
        show("quick", 0.5)  # toggles it away again

if measured == 0:
    faults.append("no text's extents could be measured: the check of cut texts did not run")
print("\n".join(f"FAIL {f}" for f in faults) if faults else
      f"every shown text translated and whole ({measured} measured)")
sys.exit(1 if faults else 0)
