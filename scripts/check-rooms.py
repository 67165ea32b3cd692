#!/usr/bin/env python3
"""Checks that the library's rooms use each other only as rooms.txt allows.

A room uses another when one of its object files refers to a symbol that an
object file of the other room defines. Reads the symbols with nm from a build
folder; prints every use that rooms.txt does not declare and exits 1 if any.
Usage: check-rooms.py BUILD_DIR [ROOMS_FILE]
"""
import pathlib
import subprocess
import sys

# Object files of each target, by the folder of their source.
TARGET_DIRS = ["CMakeFiles/vantix.dir", "CMakeFiles/quorbin_frontend.dir", "CMakeFiles/quorbin.dir"]
STRONG = set("TDBR")  # text, data, bss, read-only data; weak and inline copies are not owned


def read_rooms(path):
    allowed = {}
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        room, _, uses = line.partition(":")
        allowed[room.strip()] = set(uses.split())
    return allowed


def room_of(obj, base, rooms):
    parts = obj.relative_to(base).parent.as_posix()
    best = ""
    for room in rooms:
        if (parts == room or parts.startswith(room + "/")) and len(room) > len(best):
            best = room
    return best or None


def symbols(obj):
    out = subprocess.run(["nm", "-P", str(obj)], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            undefined.add(name)
        elif kind in STRONG:
            defined.add(name)
    return defined, undefined


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = pathlib.Path(sys.argv[1])
    rooms_file = sys.argv[2] if len(sys.argv) > 2 else pathlib.Path(__file__).parent.parent / "rooms.txt"
    allowed = read_rooms(rooms_file)
    owner, uses = {}, []
    for target in TARGET_DIRS:
        base = build / target
        for obj in sorted(base.rglob("*.o")):
            room = room_of(obj, base, allowed)
            if room is None:
                print(f"rooms: {obj.relative_to(build)} lies in no room of {rooms_file}")
                sys.exit(1)
            defined, undefined = symbols(obj)
            for name in defined:
                owner[name] = room
            uses.append((room, obj, undefined))
    if not uses:
        sys.exit(f"rooms: no object files under {build}")
    bad, seen = 0, set()
    for room, obj, undefined in uses:
        for name in sorted(undefined):
            other = owner.get(name)
            if other is None or other == room or other in allowed[room]:
                continue
            key = (room, other)
            if key not in seen:
                seen.add(key)
                print(f"rooms: {room} uses {other} ({obj.name} needs {name}); rooms.txt does not allow it")
                bad += 1
    used = {(r, owner[n]) for r, _, und in uses for n in und if n in owner and owner[n] != r}
    for room, others in allowed.items():
        for other in sorted(others - {o for r, o in used if r == room}):
            print(f"rooms: note: {room} may use {other} but does not")
    if bad:
        sys.exit(1)
    print(f"rooms: ok ({len(allowed)} rooms, {len(used)} uses, all declared)")


if __name__ == "__main__":
    main()
