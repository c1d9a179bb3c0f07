#!/usr/bin/env python3
"""catalogues_check.py LUPDATE SOURCE_DIR: every committed catalogue is complete and sound.

Extracts the texts of SOURCE_DIR/src with lupdate into a copy of each translations/wisp_<lang>.ts
and fails on a text the catalogue lacks or leaves unfinished (run the update_translations target,
then translate it), a text it keeps that the sources no longer have, a translation whose
placeholders (%1.. %9, %n) differ from its source's, and a numerus text with the wrong number of
forms for the language.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%L?(\d|n)")
FORMS = {"de": 2, "fr": 2, "en": 2, "ar": 6, "he": 2, "ru": 3, "pl": 3, "ja": 1}

lupdate, source = sys.argv[1], pathlib.Path(sys.argv[2])
catalogues = sorted((source / "translations").glob("wisp_*.ts"))
faults = []
if not catalogues:
    faults.append("no catalogue under translations/")
for catalogue in catalogues:
    with tempfile.TemporaryDirectory() as tmp:
        copy = pathlib.Path(tmp) / catalogue.name
        shutil.copy(catalogue, copy)
        subprocess.run([lupdate, "-silent", "-locations", "none", "-extensions", "h,cpp", str(source / "src"),
                        "-ts", str(copy)], check=True)
        root = ET.parse(copy).getroot()
    language = (root.get("language") or "").split("_")[0]
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            text = message.findtext("source") or ""
            where = f"{catalogue.name}: {name}: {text!r}"
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            if kind in ("vanished", "obsolete"):
                faults.append(f"{where}: no longer in the sources")
                continue
            if kind == "unfinished":
                faults.append(f"{where}: not translated")
                continue
            forms = [f.text or "" for f in translation.findall("numerusform")]
            if message.get("numerus") == "yes":
                want = FORMS.get(language)
                if want and len(forms) != want:
                    faults.append(f"{where}: {len(forms)} plural forms, {language} has {want}")
            else:
                forms = [translation.text or ""]
            wanted = sorted(set(PLACEHOLDER.findall(text)))
            for form in forms:
                if sorted(set(PLACEHOLDER.findall(form))) != wanted:
                    faults.append(f"{where}: placeholders of {form!r} differ from the source's")
print("\n".join(faults) if faults else f"{len(catalogues)} catalogues, complete.")
sys.exit(1 if faults else 0)
