#!/usr/bin/env python3
"""Fails when a file of src/ includes a header of a layer above its own.

The order is read from README.md's Layout section, from the line that starts
with "Layers:"; its groups are separated by "<" (bottom first), folders of one
group by ",". Folders of one group may not include each other. A file belongs
to the longest folder of the order that holds it.
"""
import os
import re
import sys


def read_order(readme):
    with open(readme, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("Layers:"):
                groups = [g.strip() for g in line[len("Layers:"):].split("<")]
                return [[d.strip().strip("/") for d in g.split(",") if d.strip()] for g in groups]
    raise SystemExit("README.md has no 'Layers:' line in its Layout")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    order = read_order(os.path.join(root, "README.md"))
    rank = {}
    for i, group in enumerate(order):
        for folder in group:
            rank[folder] = i

    def layer_of(path):
        best = None
        for folder in rank:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return best

    src = os.path.join(root, "src")
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    faults = []
    for dirpath, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            own = layer_of(rel)
            if own is None:
                faults.append(f"src/{rel}: its folder is not in README's layer order")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    target = layer_of(m.group(1))
                    if target is None or target == own:
                        continue
                    if rank[target] > rank[own] or (rank[target] == rank[own]):
                        faults.append(f"src/{rel}:{number}: {own} includes {m.group(1)} of layer {target}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layer order of README.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
