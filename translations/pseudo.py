#!/usr/bin/env python3
"""pseudo.py IN.ts OUT.ts: fills a catalogue lupdate extracted with the pseudo-locale's texts.

Every text becomes accented, 40 % longer and bracketed ("Stage" -> "[Šţàğé ·····]"), so that a
screen shows at a glance which texts do not come from a catalogue (plain English), which are cut
(no closing bracket) and which layouts do not leave room for longer languages. Placeholders (%1,
%n, %L1), markup (<a href="...">), entities (&amp;) and accelerators (&File) stay as they are.
"""
import sys
import xml.etree.ElementTree as ET

ACCENTS = dict(zip(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "áƀçđéƒğĥíĵķĺɱñóþǫŕšţúṽŵẋýžÁƁÇĐÉƑĞĤÍĴĶĹṀÑÓÞǪŔŠŢÚṼŴẊÝŽ"))


def pseudo(text):
    out = []
    i = 0
    letters = 0
    while i < len(text):
        c = text[i]
        if c == "%" and i + 1 < len(text):
            j = i + 1
            if text[j] == "L":
                j += 1
            while j < len(text) and (text[j].isdigit() or text[j] == "n"):
                j += 1
                if text[j - 1] == "n":
                    break
            out.append(text[i:j])
            i = j
            continue
        if c == "<":
            j = text.find(">", i)
            j = len(text) if j < 0 else j + 1
            out.append(text[i:j])
            i = j
            continue
        if c == "&":
            j = text.find(";", i)
            if 0 < j - i < 8 and text[i + 1:j].isalnum():
                out.append(text[i:j + 1])
                i = j + 1
                continue
        out.append(ACCENTS.get(c, c))
        if c.isalpha():
            letters += 1
        i += 1
    grown = "".join(out)
    extra = max(1, round(len(text) * 0.4) - 1)
    return "[" + grown + " " + "·" * extra + "]"


def main():
    tree = ET.parse(sys.argv[1])
    root = tree.getroot()
    root.set("language", "en_XA")
    for message in root.iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        translation.attrib.pop("type", None)
        for form in list(translation):
            translation.remove(form)
        if message.get("numerus") == "yes":
            translation.text = None
            for _ in range(2):
                ET.SubElement(translation, "numerusform").text = pseudo(source)
        else:
            translation.text = pseudo(source)
    tree.write(sys.argv[2], encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
