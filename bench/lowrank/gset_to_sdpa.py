#!/usr/bin/env python3
"""Writes the max-cut relaxation of a G-set (rudy) graph in sparse SDPA form:
max <L/4, X> s.t. X_ii = 1, X PSD (csdp maximises tr(C X))."""
import sys
from collections import defaultdict

src, dst = sys.argv[1], sys.argv[2]
with open(src) as f:
    n, m = map(int, f.readline().split())
    deg = defaultdict(float)
    off = defaultdict(float)
    for line in f:
        parts = line.split()
        if len(parts) < 2:
            continue
        i, j = int(parts[0]), int(parts[1])
        w = float(parts[2]) if len(parts) > 2 else 1.0
        if i == j:
            continue
        a, b = min(i, j), max(i, j)
        off[(a, b)] += w
        deg[i] += w
        deg[j] += w
with open(dst, "w") as g:
    g.write(f"{n}\n1\n{n}\n")
    g.write(" ".join(["1"] * n) + "\n")
    for i in range(1, n + 1):
        if deg[i] != 0:
            g.write(f"0 1 {i} {i} {deg[i] / 4!r}\n")
    for (a, b), w in off.items():
        if w != 0:
            g.write(f"0 1 {a} {b} {-w / 4!r}\n")
    for i in range(1, n + 1):
        g.write(f"{i} 1 {i} {i} 1\n")
