#!/usr/bin/env python3
"""Checks that the shared library exports exactly the public C interface.

Three lists must hold the same names: the functions and variables declared in
the public headers (read by clang from its syntax tree), the version script that
the shared library is linked with, and the symbols the library defines in its
dynamic table (nm -D --defined-only). Prints every difference and what to do
about it; exits 1 if there is one.
Usage: check-exports.py HEADER_DIR VERSION_SCRIPT LIBRARY [CLANG]
"""
import json
import pathlib
import re
import subprocess
import sys


def declared_names(header_dir, clang):
    """Functions and extern variables that the headers in header_dir declare."""
    headers = sorted(pathlib.Path(header_dir).glob("*.h"))
    source = "".join(f'#include "{h.resolve()}"\n' for h in headers)
    dump = subprocess.run([clang, "-x", "c", "-std=c11", "-fsyntax-only", "-Xclang", "-ast-dump=json", "-"],
                          input=source, check=True, capture_output=True, text=True).stdout
    inside = str(pathlib.Path(header_dir).resolve()) + "/"
    # The dump names a location's file only where it changes from the location
    # printed before, so the file is followed through every node in order.
    state = {"file": ""}

    def follow(node):
        if isinstance(node, dict):
            if "file" in node:
                state["file"] = node["file"]
            for key, value in node.items():
                if key != "includedFrom":
                    follow(value)
        elif isinstance(node, list):
            for item in node:
                follow(item)

    names = set()
    for decl in json.loads(dump)["inner"]:
        follow(decl.get("loc", {}))
        here = state["file"]
        follow(decl)
        if not here.startswith(inside) or decl.get("isImplicit"):
            continue
        kind, storage = decl.get("kind"), decl.get("storageClass")
        if kind == "FunctionDecl" and storage != "static" and not decl.get("inline"):
            names.add(decl["name"])
        elif kind == "VarDecl" and storage == "extern":
            names.add(decl["name"])
    return names


def script_names(path):
    """The names under global: in a version script."""
    text = re.sub(r"/\*.*?\*/|#[^\n]*", "", pathlib.Path(path).read_text(), flags=re.S)
    match = re.search(r"global\s*:(.*?)(local\s*:|\})", text, flags=re.S)
    if not match:
        sys.exit(f"exports: no global: section in {path}")
    return {name.strip() for name in match.group(1).split(";") if name.strip()}


def exported_names(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True,
                         text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 3 or fields[1] == "A":  # "A": the version node itself
            continue
        names.add(fields[2].split("@", 1)[0])
    return names


def report(left, right, what):
    """Prints each name of left missing from right, as what says; returns how many."""
    for name in sorted(left - right):
        print("exports: " + what.format(name=name))
    return len(left - right)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    header_dir, script, library = sys.argv[1:4]
    clang = sys.argv[4] if len(sys.argv) == 5 else "clang"
    declared, listed, exported = declared_names(header_dir, clang), script_names(script), exported_names(library)
    if not declared:
        sys.exit(f"exports: no declarations found under {header_dir}")
    faults = report(declared, listed, f"{{name}} is declared in the headers but not listed in {script}:"
                    " add the line `{name};` under global:")
    faults += report(listed, declared, f"{{name}} is listed in {script} but declared in no public header")
    faults += report(declared, exported, "{name} is declared in the headers but not exported:"
                     " define it with VX_ENTRY (a variable with VX_EXPORTED)")
    faults += report(exported, declared, "{name} is exported but declared in no public header")
    if faults:
        sys.exit(f"exports: {faults} difference(s) between the headers, {script} and {library}")
    print(f"exports: ok ({len(declared)} names: headers, version script and library agree)")


if __name__ == "__main__":
    main()
