#!/usr/bin/env python3
"""Writes a copy of an aviation database whose cycle is the one current on the build's day.

The committed demo database carries the cycle it was generated with, which ends a few weeks
later. The copy that the demo unit loads takes the 28-day cycle in which the build's day lies
instead: its cycle record (offset 129: the cycle number, then the effective and the expiry date,
each a byte month, a byte day and a 16-bit year) names that cycle, its effective date the cycle's
first day and its expiry date the first day of the next, and the file's CRC register (its last
four bytes) is made again over the changed file. The build's day is SOURCE_DATE_EPOCH's when that
is set (a reproducible build), else today's (UTC). The output is written only when it differs
from what is there, so that the units made from it are made again only when the cycle changes.

Cycles begin every 28 days from 2 January 2020; a cycle's number is the year's last two digits
and the count of cycles begun in that year (the first cycle beginning in 2026 is 2601).

Usage: stamp_cycle.py <database> <output>
"""
import datetime
import os
import struct
import sys
import zlib

CYCLE_AT = 129
EPOCH = datetime.date(2020, 1, 2)
DAYS = 28


def build_day():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        return datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).date()
    return datetime.datetime.now(datetime.timezone.utc).date()


def cycle_of(day):
    """The first day of the cycle that holds day, and the cycle's number."""
    start = EPOCH + datetime.timedelta(days=(day - EPOCH).days // DAYS * DAYS)
    count = (start.timetuple().tm_yday - 1) // DAYS + 1
    return start, (start.year % 100) * 100 + count


def stamped(db, day):
    start, number = cycle_of(day)
    end = start + datetime.timedelta(days=DAYS)
    rec = struct.pack("<hBBHBBH", number, start.month, start.day, start.year, end.month, end.day, end.year)
    out = bytearray(db)
    out[CYCLE_AT:CYCLE_AT + len(rec)] = rec
    out[-4:] = struct.pack("<I", zlib.crc32(bytes(out[:-4])) ^ 0xFFFFFFFF)
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: stamp_cycle.py <database> <output>")
    with open(sys.argv[1], "rb") as f:
        db = f.read()
    if len(db) < CYCLE_AT + 64:
        sys.exit("stamp_cycle: %s is too short for an aviation database" % sys.argv[1])
    out = stamped(db, build_day())
    try:
        with open(sys.argv[2], "rb") as f:
            if f.read() == out:
                return
    except OSError:
        pass
    with open(sys.argv[2], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
