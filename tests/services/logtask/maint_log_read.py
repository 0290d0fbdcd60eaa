#!/usr/bin/env python3
"""Reads a maintenance log file back into its records.

Prints one line per record: section, identifier, seconds since 1990-01-01 (from the date and
time columns), kind, then each value (integers as they stand, decimals to 5 places). Exits 1 on a
line that is not a section head or a record of the file's form."""
import datetime
import re
import sys

EPOCH = datetime.datetime(1990, 1, 1)
HEAD = re.compile(r"^-- SECTION (\d) --$")


def main(path):
    data = open(path, "rb").read()
    if data and not data.endswith(b"\r\n"):
        sys.exit("file does not end with CR LF")
    section = None
    for raw in data.split(b"\r\n")[:-1]:
        line = raw.decode("ascii")
        m = HEAD.match(line)
        if m:
            section = int(m.group(1))
            continue
        cols = line.split("\t")
        if section is None or len(cols) < 5:
            sys.exit("not a record: %r" % line)
        when = datetime.datetime.strptime(cols[1] + " " + cols[2], "%m/%d/%Y %H:%M:%S")
        secs = int((when - EPOCH).total_seconds())
        values = []
        for v in cols[4:]:
            if v == "":
                continue
            values.append("%.5f" % float(v) if "." in v else str(int(v)))
        print(" ".join([str(section), str(int(cols[0])), str(secs), str(int(cols[3]))] + values))


if __name__ == "__main__":
    main(sys.argv[1])
