#!/usr/bin/env python3
"""Checks the message catalogues po/<code>.po against the template po/pommavel.pot.

Each catalogue must pass `msgfmt --check`, hold every text of the template, have none fuzzy
or untranslated, and keep in every translation the places ({0}, {1} ...) of its English text.
With no catalogue yet, only the template is read and checked to hold texts.
Usage: check_catalogues.py <po folder>
"""
import glob
import os
import re
import subprocess
import sys

PLACE = re.compile(r"\{[0-9]+\}")


def unquote(text):
    return bytes(text[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def entries(path):
    """The entries of a .po file: dicts of msgctxt, msgid, msgid_plural, msgstr[...], fuzzy."""
    out, entry, key = [], {}, None

    def finish():
        if "msgid" in entry:
            out.append(dict(entry))
        entry.clear()

    with open(path, encoding="utf-8") as po:
        for raw in po:
            line = raw.strip()
            if not line or line.startswith("#~"):
                if not line:
                    finish()
                    key = None
                continue
            if line.startswith("#,"):
                if "msgid" in entry:
                    finish()
                entry["fuzzy"] = "fuzzy" in line
                continue
            if line.startswith("#"):
                continue
            if line.startswith('"'):
                entry[key] += unquote(line)
                continue
            name, _, value = line.partition(" ")
            if name in ("msgctxt", "msgid") and "msgid" in entry and key and key.startswith("msgstr"):
                finish()
            key = name
            entry[key] = unquote(value)
    finish()
    return out


def keyed(items):
    return {(e.get("msgctxt"), e["msgid"]): e for e in items if e["msgid"] != ""}


def main():
    folder = sys.argv[1]
    template = keyed(entries(os.path.join(folder, "pommavel.pot")))
    if not template:
        print("the template holds no texts")
        return 1
    faults = []
    catalogues = sorted(glob.glob(os.path.join(folder, "*.po")))
    for path in catalogues:
        name = os.path.basename(path)
        check = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path],
                               capture_output=True, text=True)
        if check.returncode != 0:
            faults.append(f"{name}: msgfmt --check: {check.stderr.strip()}")
        translated = keyed(entries(path))
        for key, english in template.items():
            shown = (key[0] + " | " if key[0] else "") + key[1]
            entry = translated.get(key)
            if entry is None:
                faults.append(f"{name}: missing: {shown}")
                continue
            if entry.get("fuzzy"):
                faults.append(f"{name}: fuzzy: {shown}")
            forms = [v for k, v in entry.items() if k.startswith("msgstr")]
            places = set(PLACE.findall(english["msgid"] + english.get("msgid_plural", "")))
            for form in forms:
                if form == "":
                    faults.append(f"{name}: untranslated: {shown}")
                elif set(PLACE.findall(form)) != places:
                    faults.append(f"{name}: places {sorted(set(PLACE.findall(form)))} "
                                  f"instead of {sorted(places)}: {shown}")
    for fault in faults:
        print(fault)
    print(f"{len(catalogues)} catalogue(s) checked against {len(template)} texts, "
          f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
