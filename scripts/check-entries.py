#!/usr/bin/env python3
"""Checks that the library never calls its own exported C names.

The exported names are the C symbols that the rooms' entries objects define:
entries.cpp, and <concern>_entries.cpp where a room keeps an entry apart so
that programs not calling it do not link what it brings in. Any other object file of the library that refers to one of them, or
defines one itself, is printed, and the check exits 1: a program defining a
function of that name would otherwise rewire the library or fail to link.
Reads the symbols with nm from a build folder.
Usage: check-entries.py BUILD_DIR
"""
import pathlib
import sys

from object_symbols import symbols

REFERENCES = set("Uwv")  # undefined, weak undefined


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = pathlib.Path(sys.argv[1])
    base = build / "CMakeFiles/vantix.dir"
    objects = sorted(base.rglob("*.o"))
    entries = [obj for obj in objects
               if obj.name == "entries.cpp.o" or obj.name.endswith("_entries.cpp.o")]
    if not entries:
        sys.exit(f"entries: no entries.cpp objects under {base}")
    # The entries' own C names; C++ names are inline copies, not entries.
    exported = {name for obj in entries for name, kind in symbols(obj)
                if kind not in REFERENCES and kind.isupper() and not name.startswith("_Z")}
    bad = 0
    for obj in objects:
        if obj in entries:
            continue
        for name, kind in symbols(obj):
            if name not in exported or not (kind in REFERENCES or kind.isupper()):
                continue  # a local symbol of the same name clashes with nothing
            what = "refers to" if kind in REFERENCES else "defines"
            print(f"entries: {obj.relative_to(build)} {what} the exported {name}")
            bad += 1
    if bad:
        sys.exit(1)
    rooms = len({obj.parent for obj in entries})
    print(f"entries: ok ({len(exported)} exported names in {rooms} rooms, "
          f"none used or defined by the other {len(objects) - len(entries)} objects)")


if __name__ == "__main__":
    main()
