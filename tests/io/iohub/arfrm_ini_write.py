#!/usr/bin/env python3
"""Writes an airframe configuration file with configparser from a table of section, key and value
(one tab-separated row per line), keys in the case given and "key=value" without blanks."""
import configparser
import sys


def main(rows_path, out_path):
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    with open(rows_path, encoding="latin-1") as f:
        for line in f:
            sect, key, value = line.rstrip("\n").split("\t")
            if not cp.has_section(sect):
                cp.add_section(sect)
            cp.set(sect, key, value)
    with open(out_path, "w", encoding="latin-1", newline="\r\n") as f:
        cp.write(f, space_around_delimiters=False)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
