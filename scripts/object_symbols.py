"""The symbols of an object file as nm lists them: (name, kind letter) pairs.
Shared by scripts/check-rooms.py and scripts/check-entries.py.
"""
import subprocess


def symbols(obj):
    out = subprocess.run(["nm", "-P", str(obj)], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 2:
            yield fields[0], fields[1]
