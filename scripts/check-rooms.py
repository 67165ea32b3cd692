#!/usr/bin/env python3
"""Checks that the library's rooms use each other only as rooms.txt allows.

A room uses another in two ways, and both are checked:
- at link time: one of its object files refers to a symbol that an object file
  of the other room defines (read with nm from a build folder);
- at compile time: one of its sources includes a header of the other room: a
  header under the other's folder, or a public header include/vantix/X.h that
  rooms.txt lists under the other's "headers". Standard and system headers are
  free; common.h and vantix.h belong to every room.
Prints every use that rooms.txt does not declare (an include with its file and
line) and exits 1 if there is any.
Usage: check-rooms.py BUILD_DIR [ROOMS_FILE]
       check-rooms.py --sources-only [ROOMS_FILE]   (the includes alone, no build needed)
"""
import pathlib
import re
import sys

import object_symbols
import rooms_file

# Object files of each target, by the folder of their source.
TARGET_DIRS = ["CMakeFiles/vantix.dir", "CMakeFiles/quorbin_frontend.dir", "CMakeFiles/quorbin.dir"]
STRONG = set("TDBR")  # text, data, bss, read-only data; weak and inline copies are not owned
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def room_of(path, rooms):
    """The room whose folder holds `path` (relative, posix), the deepest one."""
    best = ""
    for room in rooms:
        if (path == room or path.startswith(room + "/")) and len(room) > len(best):
            best = room
    return best or None


# ---- link time -----------------------------------------------------------------


def symbols(obj):
    defined, undefined = set(), set()
    for name, kind in object_symbols.symbols(obj):
        if kind == "U":
            undefined.add(name)
        elif kind in STRONG:
            defined.add(name)
    return defined, undefined


def link_uses(build, allowed):
    """Prints the undeclared uses; returns (their count, the pairs used)."""
    owner, uses = {}, []
    for target in TARGET_DIRS:
        base = build / target
        for obj in sorted(base.rglob("*.o")):
            room = room_of(obj.relative_to(base).parent.as_posix(), allowed)
            if room is None:
                sys.exit(f"rooms: {obj.relative_to(build)} lies in no room of rooms.txt")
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
            if (room, other) not in seen:
                seen.add((room, other))
                print(f"rooms: {room} uses {other} ({obj.name} needs {name}); rooms.txt does not allow it")
                bad += 1
    used = {(r, owner[n]) for r, _, und in uses for n in und if n in owner and owner[n] != r}
    return bad, used


# ---- compile time --------------------------------------------------------------


def header_owners(root, rooms, shared):
    """Each public header's room (None for those of every room); exits when a
    header of include/vantix/ has no room or two, or a listed one is missing."""
    owners, problems = {name: None for name in shared}, []
    for room in rooms:
        for name in room.headers:
            if name in owners:
                problems.append(f"{name} is listed twice")
            owners[name] = room.name
    present = {p.name for p in (root / "include/vantix").glob("*.h")}
    problems += [f"include/vantix/{n} belongs to no room" for n in sorted(present - owners.keys())]
    problems += [f"{n} is no header of include/vantix/" for n in sorted(owners.keys() - present)]
    if problems:
        sys.exit("\n".join(f"rooms: rooms.txt: {p}" for p in problems))
    return {f"vantix/{name}": room for name, room in owners.items()}


def resolve(root, source, quote, name):
    """The project file an include names, relative to root, or None for a
    standard or system header. Searched as the build searches: next to the
    source (quotes only), include/, then the top of the tree."""
    candidates = ([source.parent / name] if quote == '"' else []) + [root / "include" / name, root / name]
    for candidate in candidates:
        if candidate.is_file():
            return candidate.resolve().relative_to(root)
    return None


def include_uses(root, rooms, shared):
    """Prints every include rooms.txt does not allow; returns (their count, the pairs used)."""
    allowed = {room.name: room.uses for room in rooms}
    public = header_owners(root, rooms, shared)
    tops = sorted({room.split("/")[0] for room in allowed})
    sources = sorted(p for top in tops for p in (root / top).rglob("*") if p.suffix in SOURCE_SUFFIXES)
    bad, used = 0, set()
    for source in sources:
        where = source.relative_to(root).as_posix()
        room = room_of(where, allowed)
        if room is None:
            print(f"rooms: {where} lies in no room of rooms.txt")
            bad += 1
            continue
        for number, line in enumerate(source.read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            found = resolve(root, source, quote, name)
            shown = f"{quote}{name}{'>' if quote == '<' else quote}"
            if found is None:
                if quote == '"':
                    print(f"rooms: {where}:{number}: {shown} is no file of the project")
                    bad += 1
                continue
            path = found.as_posix()
            if path.startswith("include/"):
                other = public.get(path.removeprefix("include/"))
                if other is None:  # a header of every room
                    continue
            else:
                other = room_of(path, allowed)
                if other is None:
                    print(f"rooms: {where}:{number}: {shown} belongs to no room")
                    bad += 1
                    continue
            if other == room:
                continue
            if other not in allowed[room]:
                print(f"rooms: {where}:{number}: {shown} is a header of {other}; "
                      f"rooms.txt does not let {room} use {other}")
                bad += 1
                continue
            only = allowed[room][other]
            if only is not None and name not in only:
                print(f"rooms: {where}:{number}: {shown} is a header of {other}; rooms.txt lets "
                      f"{room} include only {', '.join(only)} of it")
                bad += 1
                continue
            used.add((room, other))
    return bad, used


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    build = None if args[0] == "--sources-only" else pathlib.Path(args[0])
    rooms_path = pathlib.Path(args[1] if len(args) > 1 else rooms_file.DEFAULT).resolve()
    try:
        rooms, shared = rooms_file.read(rooms_path)
    except rooms_file.RoomsError as error:
        sys.exit(f"rooms: {error}")
    allowed = {room.name: set(room.uses) for room in rooms}
    bad, used = include_uses(rooms_path.parent, rooms, shared)
    if build is not None:
        link_bad, link_used = link_uses(build, allowed)
        bad, used = bad + link_bad, used | link_used
        for room, others in allowed.items():
            for other in sorted(others - {o for r, o in used if r == room}):
                print(f"rooms: note: {room} may use {other} but does not")
    if bad:
        sys.exit(1)
    what = "includes" if build is None else "includes and object files"
    print(f"rooms: ok ({len(allowed)} rooms, {len(used)} uses, all declared; {what})")


if __name__ == "__main__":
    main()
