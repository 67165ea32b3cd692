#!/usr/bin/env python3
"""Writes the README's room table from rooms.txt, so that the two cannot drift:
one row per room, lowest first, with what it holds, its public headers and the
rooms it may use.

  readme-rooms.py --print  README   prints the table
  readme-rooms.py --check  README   exit 1 when README does not hold it as it is now
  readme-rooms.py --update README   rewrites it in README

In the README the table stands between the lines "<!-- begin generated rooms -->"
and "<!-- end generated rooms -->". Reads the rooms.txt next to this script's
folder, or the one given as a third argument.
"""
import pathlib
import sys

import rooms_file

BEGIN, END = "<!-- begin generated rooms -->", "<!-- end generated rooms -->"


def folder(room):
    return f"`{room}/`"


def use_text(other, only):
    if only is None:
        return folder(other)
    return f"{folder(other)} (only {', '.join(f'`{h}`' for h in only)})"


def table(rooms):
    rows = ["| Room | What it holds | Public headers | May use |", "|---|---|---|---|"]
    for room in rooms:
        headers = ", ".join(f"`{h}`" for h in room.headers) or "none"
        uses = ", ".join(use_text(other, only) for other, only in room.uses.items()) or "nothing"
        rows.append(f"| {folder(room.name)} | {room.holds} | {headers} | {uses} |")
    return "\n".join(rows) + "\n"


def replaced(text, generated, path):
    begin, end = text.find(BEGIN), text.find(END)
    if begin < 0 or end < begin:
        sys.exit(f"readme-rooms: no markers {BEGIN} ... {END} in {path}")
    return text[: begin + len(BEGIN)] + "\n" + generated + text[end:]


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("--print", "--check", "--update"):
        sys.exit(__doc__)
    mode, path = sys.argv[1], pathlib.Path(sys.argv[2])
    try:
        rooms, _ = rooms_file.read(sys.argv[3] if len(sys.argv) == 4 else rooms_file.DEFAULT)
    except rooms_file.RoomsError as error:
        sys.exit(f"readme-rooms: {error}")
    generated = table(rooms)
    if mode == "--print":
        sys.stdout.write(generated)
        return
    text = path.read_text()
    current = replaced(text, generated, path)
    if mode == "--check":
        if current != text:
            sys.exit(f"readme-rooms: the room table in {path} is out of date with rooms.txt; "
                     f"run scripts/readme-rooms.py --update {path}")
        print(f"readme-rooms: the room table in {path} is current")
        return
    if current != text:
        path.write_text(current)
    print(f"readme-rooms: {path} holds the room table of rooms.txt")


if __name__ == "__main__":
    main()
