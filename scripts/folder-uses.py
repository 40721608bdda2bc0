#!/usr/bin/env python3
"""Prints, for each pair of folders of the organiser, how many names the
folder of the row uses that the folder of the column defines (functions,
variables, types, enumerators and macros, where ctags finds their
definitions; a name defined in two folders counts for neither). With two
folder names after the root it lists those names.
    scripts/folder-uses.py [ROOT] [USER DEFINER]"""
import collections
import os
import re
import subprocess
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "organiser"
files = sorted(os.path.join(folder, name) for folder, _, names in os.walk(root) for name in names
               if name.endswith((".cpp", ".h", ".inl")) and folder != root)


def folder_of(path):
    return os.path.relpath(path, root).split(os.sep)[0]


tags = subprocess.run(["ctags", "-x", "--language-force=c++", "--extras=-q",
                       "--kinds-c++=cdefgmstuv", *files],
                      capture_output=True, text=True, check=True).stdout
definers = collections.defaultdict(set)
for line in tags.splitlines():
    name, kind, _, path = line.split(None, 4)[:4]
    if kind != "member":
        definers[name].add(folder_of(path))
owner = {name: folders.pop() for name, folders in definers.items() if len(folders) == 1}

uses = collections.defaultdict(set)
code = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|([A-Za-z_]\w*)", re.S)
for path in files:
    text = open(path, encoding="latin-1").read()
    for name in {match.group(1) for match in code.finditer(text) if match.group(1)}:
        if name in owner and owner[name] != folder_of(path):
            uses[(folder_of(path), owner[name])].add(name)

if len(sys.argv) > 3:
    print(" ".join(sorted(uses[(sys.argv[2], sys.argv[3])])))
    sys.exit(0)
folders = sorted({folder_of(path) for path in files})
print(f"{'uses / defines':<15}" + "".join(f"{folder:>10}" for folder in folders))
for user in folders:
    cells = ("-" if user == definer else str(len(uses[(user, definer)])) for definer in folders)
    print(f"{user:<15}" + "".join(f"{cell:>10}" for cell in cells))
