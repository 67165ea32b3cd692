"""Reads rooms.txt: the library's rooms, lowest first, with the rooms each may
use, what each holds and its public headers (the format is described at the top
of rooms.txt). Shared by scripts/check-rooms.py and scripts/readme-rooms.py.
"""
import dataclasses
import pathlib

DEFAULT = pathlib.Path(__file__).resolve().parent.parent / "rooms.txt"
EVERY_ROOM = "every room"


@dataclasses.dataclass
class Room:
    name: str
    # The rooms it may use; a room mapped to a tuple may be used only through
    # those headers (as #include lines name them), to None without limit.
    uses: dict
    holds: str = ""
    headers: list = dataclasses.field(default_factory=list)


class RoomsError(Exception):
    pass


def _parse_uses(text, where):
    uses = {}
    for word in text.split():
        name, bracket, rest = word.partition("[")
        if bracket and not rest.endswith("]"):
            raise RoomsError(f"{where}: unclosed [ in {word}")
        uses[name] = tuple(filter(None, rest[:-1].split(","))) if bracket else None
    return uses


def read(path=DEFAULT):
    """The rooms in file order, and the public headers every room may include."""
    rooms, shared, current = [], [], None
    for number, raw in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        where = f"{path}:{number}"
        key, colon, value = line.strip().partition(":")
        if not colon:
            raise RoomsError(f"{where}: expected 'name: ...'")
        if not line[0].isspace():
            current = Room(key, {} if key == EVERY_ROOM else _parse_uses(value, where))
            if key != EVERY_ROOM:
                rooms.append(current)
        elif current is None:
            raise RoomsError(f"{where}: an indented line before any room")
        elif key == "holds":
            current.holds = value.strip()
        elif key == "headers":
            (shared if current.name == EVERY_ROOM else current.headers).extend(value.split())
        else:
            raise RoomsError(f"{where}: unknown key {key!r} (holds or headers)")
    names = {room.name for room in rooms}
    for room in rooms:
        for other in room.uses:
            if other not in names:
                raise RoomsError(f"{path}: {room.name} may use {other}, which is no room")
    return rooms, shared
