#!/usr/bin/env python3
"""texts_check.py SOURCE_DIR: the views' text tables file each text under the context it is read with.

An entry is Text{"Context", QT_TRANSLATE_NOOP("Context", "source")}: lupdate files the source under
the macro's context, ui_text() looks it up under the first one, so the two must agree, and a table
keeps one context.
"""
import pathlib
import re
import sys

ENTRY = re.compile(r'Text\s+\w+\s*\{\s*"([^"]*)"\s*,\s*QT_TRANSLATE_NOOP\(\s*"([^"]*)"\s*,')
MARKER = re.compile(r'QT_TRANSLATE_NOOP\(')

root = pathlib.Path(sys.argv[1]) / "src" / "views"
tables = sorted(p for p in root.rglob("*.h") if p.name == "texts.h" or p.name.endswith("_texts.h"))
faults = []
for table in tables:
    source = table.read_text()
    entries = ENTRY.findall(source)
    if len(entries) != len(MARKER.findall(source)):
        faults.append(f"{table}: a QT_TRANSLATE_NOOP outside a Text{{context, ...}} entry")
    for read_with, filed_under in entries:
        if read_with != filed_under:
            faults.append(f"{table}: read under {read_with!r} but filed under {filed_under!r}")
    contexts = sorted({c for c, _ in entries})
    if len(contexts) > 1:
        faults.append(f"{table}: more than one context: {', '.join(contexts)}")
if not tables:
    faults.append(f"no text tables under {root}")
print("\n".join(faults) if faults else f"{len(tables)} text tables, each entry under its table's context.")
sys.exit(1 if faults else 0)
