#!/usr/bin/env python3
"""Records the ABI of a built libvantix.so as the baseline the tests compare with.

Writes abi/libvantix.abi (abidw) and brings Debian's symbols file,
debian/libvantix2.symbols, in step with the library's exports: a name exported for
the first time enters it with the library's version, the names already there keep
theirs, and when the soname moved the file starts anew (rename the runtime package
in debian/control to match). Take the library from a g++ build with debug
information (the default RelWithDebInfo).
Usage: abi/record.py LIBRARY        e.g. abi/record.py build/gcc/libvantix.so.2
"""
import os
import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
SOURCE_DIR = HERE.parent
BASELINE = HERE / "libvantix.abi"
SYMBOLS = SOURCE_DIR / "debian" / "libvantix2.symbols"


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def record_abi(library):
    xml = run("abidw", "--exported-interfaces-only", "--no-corpus-path", "--no-comp-dir-path",
              "--no-show-locs", "--type-id-style", "hash", library)
    BASELINE.write_text(xml.replace(f"path='{SOURCE_DIR}/", "path='"))


def exported_symbols(library):
    """NAME@NODE of every defined dynamic symbol, the version node as NODE@NODE."""
    names = []
    for line in run("nm", "-D", "--defined-only", library).splitlines():
        fields = line.split()
        if len(fields) < 3:
            continue
        name = fields[2].replace("@@", "@")
        names.append(f"{name}@{name}" if fields[1] == "A" else name)
    return sorted(names)


def record_symbols(library, soname, version):
    known, old_soname = {}, None
    if SYMBOLS.exists():
        for line in SYMBOLS.read_text().splitlines():
            if line.startswith(" "):
                name, minver = line.split()[:2]
                known[name] = minver
            elif line and not line.startswith(("*", "|", "#")):
                old_soname = line.split()[0]
    if old_soname != soname:
        known = {}
    package = re.sub(r"^lib(.*)\.so\.(\d+)$", r"lib\1\2", soname)
    lines = [f"{soname} {package} #MINVER#", "* Build-Depends-Package: libvantix-dev"]
    lines += [f" {name} {known.get(name, version)}" for name in exported_symbols(library)]
    SYMBOLS.write_text("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 2 or not os.path.exists(sys.argv[1]):
        sys.exit(__doc__)
    library = sys.argv[1]
    soname = re.search(r"^\s*SONAME\s+(\S+)", run("objdump", "-p", library), re.M).group(1)
    version = os.path.basename(os.path.realpath(library)).split(".so.", 1)[1]
    record_abi(library)
    record_symbols(library, soname, version)
    print(f"record: {BASELINE.relative_to(SOURCE_DIR)} and {SYMBOLS.relative_to(SOURCE_DIR)}"
          f" now describe {soname} {version}")


if __name__ == "__main__":
    main()
