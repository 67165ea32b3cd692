#!/usr/bin/env python3
"""Compares every EXIF entry vx_exif_read finds in image files with exiftool's
reading of the same files.

  exif_entries.py EXIF_DUMP FILE...

EXIF_DUMP is tests/exif_dump (one "IFD TAG TYPE COUNT HEX" line per entry).
exiftool's side is its verbose listing (-v5), which gives for each entry of
each directory its tag, its field type and count as stored and a dump of its
value's bytes as stored: the comparison is of those, byte for byte, for the
entries of IFD0, the Exif, GPS and Interoperability directories and IFD1
where the block links them (entries of maker notes and of other blocks are
exiftool's alone). Any difference fails the file: an entry one side lacks, or
another type, count or value. Prints one line per file, and the differences;
the status is 1 when a file has one.
"""

import re
import subprocess
import sys

# enum vx_ifd, by the name exiftool gives the directory.
IFDS = {"IFD0": 0, "IFD1": 1, "ExifIFD": 2, "GPS": 3, "InteropIFD": 4}
# Where each directory is read from: the directories above it in exiftool's
# listing, as the block links them.
PATHS = {
    ("IFD0",): "IFD0",
    ("IFD1",): "IFD1",
    ("IFD0", "ExifIFD"): "ExifIFD",
    ("IFD0", "GPS"): "GPS",
    ("IFD0", "ExifIFD", "InteropIFD"): "InteropIFD",
}
# exiftool's names of the TIFF field types.
TYPES = {"int8u": 1, "string": 2, "int16u": 3, "int32u": 4, "rational64u": 5, "int8s": 6,
         "undef": 7, "int16s": 8, "int32s": 9, "rational64s": 10, "float": 11, "double": 12,
         "ifd": 13, "utf8": 129}

DIRECTORY = re.compile(r"\+ \[(\w+) directory")
TAG = re.compile(r"- Tag 0x([0-9a-f]{4}) \((\d+) bytes, (\w+)\[(\d+)\]")
DUMP = re.compile(r"\s+[0-9a-f]{4,8}: ((?:[0-9a-f]{2} ?)+)")


def path_of(stack):
    """The directories of an MRW file's TTW block sit in a TIFF container."""
    return stack[1:] if stack[:1] == ["TIFF"] else stack


def exiftool_entries(path):
    """{(directory, tag): [(type, count, hex)]} from exiftool's listing."""
    listing = subprocess.run(["exiftool", "-v5", "--", path], check=True, text=True,
                             errors="replace", stdout=subprocess.PIPE).stdout
    entries = {}
    stack = []  # the directories open at each depth
    seen_ifd0 = False
    current = None  # the entry whose dump lines follow
    for line in listing.splitlines():
        if not line.startswith("  "):
            current = None
            continue
        body = line[2:]
        depth = 0
        while body.startswith("| "):
            body, depth = body[2:], depth + 1
        found = DIRECTORY.match(body)
        if found:
            del stack[depth:]
            stack.append(found.group(1))
            if tuple(path_of(stack)) == ("IFD0",):
                # A second EXIF block's directories are not the first's.
                if seen_ifd0:
                    break
                seen_ifd0 = True
            current = None
            continue
        tag = TAG.match(body.strip())
        if tag:
            current = None
            name = PATHS.get(tuple(path_of(stack[:depth])))
            if name is not None:
                kind = TYPES.get(tag.group(3), -1)
                current = [kind, int(tag.group(4)), ""]
                entries.setdefault((name, int(tag.group(1), 16)), []).append(current)
            continue
        dump = DUMP.match(body)
        if current is not None and dump:
            current[2] += dump.group(1).replace(" ", "")
        elif current is not None and "[snip" in body:
            current[2] += "(cut)"
    return {key: [tuple(e) for e in values] for key, values in entries.items()}


def vantix_entries(dump_program, path):
    """{(directory, tag): [(type, count, hex)]} and the read's result code."""
    out = subprocess.run([dump_program, path], check=True, text=True,
                         stdout=subprocess.PIPE).stdout.splitlines()
    names = {number: name for name, number in IFDS.items()}
    entries = {}
    for line in out[:-1]:
        ifd, tag, kind, count, value = line.split(" ")
        entries.setdefault((names[int(ifd)], int(tag, 16)), []).append(
            (int(kind), int(count), "" if value == "-" else value))
    return entries, int(out[-1].split(" ")[1])


def show(entry):
    kind, count, value = entry
    return "type %d count %d %s" % (kind, count, value if len(value) <= 64 else
                                   value[:64] + "...(%d bytes)" % (len(value) // 2))


def compare(dump_program, path):
    """The number of entries that differ in one file, after printing them."""
    name = path.rsplit("/", 1)[-1]
    theirs = exiftool_entries(path)
    ours, code = vantix_entries(dump_program, path)
    if code != 0 and theirs:
        print("FAIL %s: vx_exif_read gave %d, exiftool found %d entries" % (name, code,
                                                                          len(theirs)))
        return 1
    differ = 0
    for key in sorted(set(theirs) | set(ours), key=lambda k: (IFDS[k[0]], k[1])):
        a, b = theirs.get(key, []), ours.get(key, [])
        if a == b:
            continue
        differ += 1
        print("  DIFFERS %s %s 0x%04x" % (name, key[0], key[1]))
        for entry in a:
            print("    exiftool: " + show(entry))
        for entry in b:
            print("    vantix:   " + show(entry))
    count = sum(len(v) for v in ours.values())
    print("%s %s: %d entries%s" % ("FAIL" if differ else "ok", name, count,
                                   ", %d differ" % differ if differ else ""))
    return differ


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: exif_entries.py EXIF_DUMP FILE...")
    failed = sum(compare(sys.argv[1], path) != 0 for path in sys.argv[2:])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
