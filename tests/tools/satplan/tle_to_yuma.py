#!/usr/bin/python3
"""Turns the GPS two-line elements shipped with the GNSS library's data into a YUMA almanac
for the prediction tool's tests, and gives the elevations of the satellites at the places and
times asked on standard input, propagated by SGP4.

usage: tle_to_yuma.py TLE_FILE SATNO_FILE YUMA_OUT < queries
query lines: "lat_deg lon_deg height_m year month day hour minute second"
answer lines: "query_index prn elevation_deg"
Calendar times are used as GPS time, without a leap-second offset, as the tool does."""
import math
import sys
from datetime import datetime, timedelta

from sgp4.api import Satrec, jday
from sgp4.propagation import gstime

MU = 3.986005e14
GPS_EPOCH = datetime(1980, 1, 6)
WGS84_A = 6378137.0
WGS84_E2 = 0.006694379990141317


def gps_prns(satno_path):
    prns = {}
    for line in open(satno_path):
        if not line.startswith("G") or len(line.split()) < 2:
            continue
        fields = line.split()
        prns[int(fields[0][1:])] = int(fields[1].rstrip("U"))
    return prns


def tles(path):
    lines = [l.rstrip("\n") for l in open(path)]
    out = {}
    for i in range(len(lines) - 1):
        if lines[i].startswith("1 ") and lines[i + 1].startswith("2 "):
            out[int(lines[i][2:7])] = (lines[i], lines[i + 1])
    return out


def jd_of(t):
    jd, fr = jday(t.year, t.month, t.day, t.hour, t.minute, t.second + t.microsecond * 1e-6)
    return jd, fr


def ecef(lat, lon, h):
    sp, cp = math.sin(lat), math.cos(lat)
    n = WGS84_A / math.sqrt(1 - WGS84_E2 * sp * sp)
    return ((n + h) * cp * math.cos(lon), (n + h) * cp * math.sin(lon), (n * (1 - WGS84_E2) + h) * sp)


def main():
    tle_path, satno_path, yuma_path = sys.argv[1:4]
    by_norad = tles(tle_path)
    sats = {}
    for prn, norad in sorted(gps_prns(satno_path).items()):
        if norad in by_norad:
            sats[prn] = Satrec.twoline2rv(*by_norad[norad])
    epoch = None
    for s in sats.values():
        t = datetime(2000 + s.epochyr, 1, 1) + timedelta(days=s.epochdays - 1)
        epoch = t if epoch is None or t > epoch else epoch
    since = (epoch - GPS_EPOCH).total_seconds()
    week = int(since // 604800)
    toa = round((since - week * 604800) / 4096.0) * 4096
    toa_time = GPS_EPOCH + timedelta(seconds=week * 604800 + toa)
    jd, fr = jd_of(toa_time)
    theta = gstime(jd + fr)
    with open(yuma_path, "w") as f:
        for prn, s in sorted(sats.items()):
            t_epoch = datetime(2000 + s.epochyr, 1, 1) + timedelta(days=s.epochdays - 1)
            dt_min = (toa_time - t_epoch).total_seconds() / 60.0
            # Mean elements moved to the time of applicability by their secular rates.
            m = s.mo + s.mdot * dt_min
            argp = s.argpo + s.argpdot * dt_min
            node = s.nodeo + s.nodedot * dt_min
            rate = (s.mdot + s.argpdot) / 60.0
            a = (MU / (rate * rate)) ** (1.0 / 3.0)
            omega0 = node - theta + 7.2921151467e-5 * toa
            omega0 = math.atan2(math.sin(omega0), math.cos(omega0))
            argp = math.atan2(math.sin(argp), math.cos(argp))
            m = math.atan2(math.sin(m), math.cos(m))
            f.write("******** Week %d almanac for PRN-%02d ********\n" % (week % 1024, prn))
            f.write("ID:                         %02d\n" % prn)
            f.write("Health:                     000\n")
            f.write("Eccentricity:               %.10E\n" % s.ecco)
            f.write("Time of Applicability(s):  %.4f\n" % toa)
            f.write("Orbital Inclination(rad):   %.10f\n" % s.inclo)
            f.write("Rate of Right Ascen(r/s):  %.10E\n" % (s.nodedot / 60.0))
            f.write("SQRT(A)  (m 1/2):           %.6f\n" % math.sqrt(a))
            f.write("Right Ascen at Week(rad):  %.10E\n" % omega0)
            f.write("Argument of Perigee(rad):   %.9f\n" % argp)
            f.write("Mean Anom(rad):             %.10E\n" % m)
            f.write("Af0(s):                     0.0000000000E+00\n")
            f.write("Af1(s/s):                   0.0000000000E+00\n")
            f.write("week:                        %d\n\n" % (week % 1024))
    for qi, line in enumerate(sys.stdin):
        fields = line.split()
        if len(fields) != 9:
            continue
        lat, lon, h = math.radians(float(fields[0])), math.radians(float(fields[1])), float(fields[2])
        t = datetime(*[int(x) for x in fields[3:9]])
        jd, fr = jd_of(t)
        th = gstime(jd + fr)
        rx = ecef(lat, lon, h)
        up = (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))
        for prn, s in sorted(sats.items()):
            err, r, _ = s.sgp4(jd, fr)
            if err:
                continue
            x = r[0] * 1000 * math.cos(th) + r[1] * 1000 * math.sin(th)
            y = -r[0] * 1000 * math.sin(th) + r[1] * 1000 * math.cos(th)
            z = r[2] * 1000
            d = (x - rx[0], y - rx[1], z - rx[2])
            rho = math.sqrt(sum(c * c for c in d))
            el = math.degrees(math.asin(sum(d[i] * up[i] for i in range(3)) / rho))
            print("%d %d %.6f" % (qi, prn, el))
    print("epoch %s week %d toa %d" % (toa_time.isoformat(), week % 1024, toa))


main()
