#!/usr/bin/python3
"""Decodes METAR reports with pymetar: one raw report a line on stdin; for each, a line
"<present weather>|<cloud cover>" on stdout (empty fields where pymetar decodes none)."""
import sys

import pymetar


def main():
    for raw in sys.stdin.read().splitlines():
        raw = raw.strip()
        if not raw:
            continue
        station = raw.split()[0]
        r = pymetar.WeatherReport(station)
        r.fullreport = ("ob: %s\n" % raw).encode()
        pymetar.ReportParser(r).ParseReport()
        cloud = r.getCloudinfo()
        print("%s|%s" % (r.getWeather() or "", cloud[0] if cloud else ""))


if __name__ == "__main__":
    main()
