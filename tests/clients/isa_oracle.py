#!/usr/bin/env python3
"""Static pressure of the ICAO standard atmosphere (troposphere and lower stratosphere),
printed as "altitude pressure" lines for the altitudes given on the command line (metres)."""
import math
import sys

G0 = 9.80665
R = 287.05287
T0 = 288.15
P0 = 101325.0
LAPSE = 0.0065
H_TROPO = 11000.0
T_TROPO = T0 - LAPSE * H_TROPO
P_TROPO = P0 * (T_TROPO / T0) ** (G0 / (R * LAPSE))


def pressure(h):
    if h <= H_TROPO:
        return P0 * (1.0 - LAPSE * h / T0) ** (G0 / (R * LAPSE))
    return P_TROPO * math.exp(-G0 * (h - H_TROPO) / (R * T_TROPO))


for arg in sys.argv[1:]:
    h = float(arg)
    print(f"{h!r} {pressure(h)!r}")
