#!/usr/bin/python3
"""Reference horizontal protection levels for the prediction tool's tests, with numpy.

Each input line: "sa n e1 n1 u1 ... en nn un" (lines of sight in east, north, up).
Each output line: "hpl worst_subset_hpl" where the subset levels leave one satellite out
(32767 for a subset that cannot be solved or has four satellites or fewer)."""
import sys

import numpy as np

FACTOR = {5: 5.6987, 6: 5.98642, 7: 6.19211, 8: 6.35906, 9: 6.50232, 10: 6.62909, 11: 6.7436,
          12: 6.8485, 13: 6.945, 14: 7.0564, 15: 7.19224}
INVALID = 32767.0


def hpl(los, sa):
    n = len(los)
    if n <= 4:
        return INVALID
    h = np.hstack([np.array(los), np.ones((n, 1))])
    g = h * (1.0 / 33.0 if sa else 0.08)
    try:
        s = np.linalg.inv(g.T @ g) @ g.T
    except np.linalg.LinAlgError:
        return INVALID
    p = np.eye(n) - g @ s
    slopes = np.sqrt((s[0] ** 2 + s[1] ** 2) / np.diag(p))
    return FACTOR[n] * slopes.max()


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    sa, n = int(f[0]), int(f[1])
    los = [[float(x) for x in f[2 + 3 * i:5 + 3 * i]] for i in range(n)]
    worst = max(hpl(los[:k] + los[k + 1:], sa) for k in range(n))
    print("%.12g %.12g" % (hpl(los, sa), worst))
