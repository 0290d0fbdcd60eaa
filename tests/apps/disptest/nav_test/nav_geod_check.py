#!/usr/bin/python3
"""The expected values of the NAV TEST page's geodesy and air-data tests, made again with outside
tools: GeographicLib's GeodSolve on the WGS-84 ellipsoid for the direct-problem points (tests 10
and 50), the point pairs of test 13 (solved back with GeodSolve -i within the test's tolerances)
and the projection lines of test 54; numpy's ISA pressures for tests 2 and 4."""
import math
import re
import subprocess
import sys

import numpy as np

SRC = sys.argv[1]
fails = []


def f32(x):
    return float(np.float32(x))


def num(tok):
    tok = tok.strip().rstrip('f')
    sign = -1.0 if tok.startswith('-') else 1.0
    tok = tok.lstrip('-')
    return sign * (f32(math.pi / 2) if tok == 'HALF_PI' else float(tok))


def geod(args, line):
    out = subprocess.run(['GeodSolve', '-p', '12'] + args, input=line + '\n', capture_output=True, text=True, check=True)
    return [float(v) for v in out.stdout.split()]


def direct(lat, lon, az, s):
    la, lo, _ = geod([], f'{math.degrees(f32(lat))!r} {math.degrees(f32(lon))!r} {math.degrees(f32(az))!r} {f32(s)!r}')
    return math.radians(la), math.radians(lo)


def same_point(tag, want, got, tol=1e-9):
    dlon = (want[1] - got[1] + math.pi) % (2 * math.pi) - math.pi
    if abs(want[0] - got[0]) > tol or abs(dlon) > tol:
        fails.append(f'{tag}: table {want} solver {got}')


def body(name):
    text = open(SRC).read()
    start = text.index(name)
    return text[start:text.index('\n}\n', start)]


NUM = r'(-?[\w.+-]+)'
PAIR = r'\{' + NUM + r',\s*' + NUM + r'\}'

# Test 10: start, course, distance and the expected point.
rows = re.findall(r'\{' + PAIR + r',\s*' + NUM + r',\s*' + NUM + r',\s*' + PAIR + r'\}', body('void nav_tst_direct'))
assert len(rows) == 12, rows
for i, r in enumerate(rows):
    lat, lon, crs, dst, wlat, wlon = (num(t) for t in r)
    got = (f32(lat), f32(lon)) if dst == 0 else direct(lat, lon, crs, dst)
    same_point(f'test 10 case {i}', (wlat, wlon), got)

# Test 50: distance, course and the expected point from the test's start.
start = [num(t) for t in re.search(r'start\[2\] = \{' + NUM + r',\s*' + NUM + r'\}', body('void nav_tst_lat_lon_ofst')).groups()]
rows = re.findall(r'\{' + NUM + r',\s*' + NUM + r',\s*' + PAIR + r'\}', body('void nav_tst_lat_lon_ofst'))
assert len(rows) == 2, rows
for i, r in enumerate(rows):
    dst, crs, wlat, wlon = (num(t) for t in r)
    same_point(f'test 50 case {i}', (wlat, wlon), direct(start[0], start[1], crs, dst))

# Test 13: the pairs in degrees, solved back within 10 m and 0.005 rad.
rows = re.findall(r'\{\{' + NUM + r' \* RAD,\s*' + NUM + r' \* RAD\},\s*\{' + NUM + r' \* RAD,\s*' + NUM + r' \* RAD\},\s*' + NUM +
                  r',\s*' + NUM + r'\}', body('void nav_tst_geodesic'))
assert len(rows) == 3, rows
for i, r in enumerate(rows):
    la1, lo1, la2, lo2, rng, brg = (num(t) for t in r)
    azi, _, s12 = geod(['-i'], f'{la1!r} {lo1!r} {la2!r} {lo2!r}')
    if rng == 0:
        azi = 0.0
    if abs(s12 - rng) > 10 or abs(math.radians(azi) - brg) > 0.005:
        fails.append(f'test 13 pair {i}: table {rng} {brg} solver {s12} {math.radians(azi)}')

# Test 54: the lines 0.5 rad either side of north, 100 km long, and the feet behind their starts.
R = 6378137.0
proj = body('void nav_tst_project')
b_east = [num(t) for t in re.search(r'\{0, 0\}, \{(0\.0138[\d]+f), (0\.0075[\d]+f)\}', proj).groups()]
same_point('test 54 line 1', tuple(b_east), direct(0, 0, 0.5, 100000.0))
same_point('test 54 line 5', (b_east[0], -b_east[1]), direct(0, 0, -0.5, 100000.0))
along1 = abs(math.cos(-math.pi / 2 - 0.5)) * 1143.3234 / math.cos(0.5)
t = 2298979.0 / R
s = math.asin(math.sin(t) / math.cos(0.5))
along5 = math.acos(math.cos(s) / math.cos(-t)) * R
feet = re.findall(r'\{(-[\d.e-]+), (-?[\d.e-]+)\}, -?\d+\.\d+f, 0\}', proj)
assert len(feet) == 2, feet
same_point('test 54 foot 1', tuple(float(v) for v in feet[0]), direct(0, 0, 0.5 - math.pi, along1))
same_point('test 54 foot 5', tuple(float(v) for v in feet[1]), direct(0, 0, math.pi - 0.5, along5))
xlon5 = float(re.search(r'\{0, (0\.41\d+)f\}', proj).group(1))
if abs(xlon5 - s) > 1e-12:
    fails.append(f'test 54 point 5: table {xlon5} formula {s}')

# Tests 2 and 4: the standard atmosphere's pressures at 0, 1000 and 10000 m, within 1 Pa.
h = np.array([0.0, 1000.0, 10000.0])
isa = 101325.0 * np.power(1.0 - 2.25577e-5 * h, 5.25588)
for name in ('void nav_tst_calc_alt_bias', 'void nav_tst_calc_press'):
    table = [num(t) for t in re.search(r'press\[3\] = \{' + NUM + r',\s*' + NUM + r',\s*' + NUM + r'\}', body(name)).groups()]
    for want, p in zip(table, isa):
        if abs(want - p) > 1.0:
            fails.append(f'{name}: table {want} formula {p}')

for f in fails:
    print(f)
sys.exit(1 if fails else 0)
