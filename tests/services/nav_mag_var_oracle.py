#!/usr/bin/env python3
"""The magnetic variation of an aviation database file's grid at positions read from stdin.

Reads the database's directory and grid as the database's format lays them out (section 44's
record size is the grid's stride; section 77 the grid's header, or section 45 an old grid of 6
degree steps and 60 columns), interpolates bilinearly between the four corners of the cell and
prints one line per input line "lat lon" (radians): the variation in radians, or "none".
"""
import math
import struct
import sys

DIR_OFST = 512
ANGLE16_TO_RAD = 0.0000958738


def section(db, n, entry_size):
    e = db[DIR_OFST + entry_size * (n - 1):DIR_OFST + entry_size * (n - 1) + 8]
    ofst = e[0] | e[1] << 8 | e[2] << 16
    rec_size = e[3] << 8 | e[4]
    count = e[5] | e[6] << 8 | e[7] << 16
    return ofst, rec_size, count


def grid(db):
    _, entry, count = section(db, 1, 8)
    stride = section(db, 44, entry)[1]
    if count >= 77:
        ofst, rec_size, _ = section(db, 77, entry)
        lat_step = db[ofst]
        lon_step = struct.unpack_from('<H', db, ofst + 2)[0] & 0x1FF
        cols = struct.unpack_from('<H', db, ofst + 6)[0] & 0x1FF
        base = ofst + rec_size
    else:
        lat_step, lon_step, cols = 6, 6, 60
        base = section(db, 45, entry)[0]
    return lat_step, lon_step, cols, base, stride


def variation(db, g, lat, lon):
    lat_step, lon_step, cols, base, stride = g
    lat_deg = math.degrees(lat + math.pi / 2)
    lon_deg = math.degrees(lon + math.pi) % 360.0
    row = min(int(lat_deg), 179) // lat_step
    col = int(lon_deg) // lon_step
    fy = (lat_deg - row * lat_step) / lat_step
    fx = (lon_deg - col * lon_step) / lon_step

    def at(r, c):
        return struct.unpack_from('<h', db, base + (r * cols + c % cols) * stride)[0]

    v = [at(row, col), at(row, col + 1), at(row + 1, col), at(row + 1, col + 1)]
    if max(v) - min(v) > 1820:
        return None
    a = v[0] + (v[1] - v[0]) * fx
    b = v[2] + (v[3] - v[2]) * fx
    return (a + (b - a) * fy) * ANGLE16_TO_RAD


def main():
    db = open(sys.argv[1], 'rb').read()
    g = grid(db)
    for line in sys.stdin:
        lat, lon = (float(x) for x in line.split())
        v = variation(db, g, lat, lon)
        print('none' if v is None else '%.9f' % v)


if __name__ == '__main__':
    main()
