#!/usr/bin/python3
"""Boundary probes of the interface type validators, computed from the catalogue text alone.

For every type whose fields are plain kinds (no nested type, no hand-written validator) the
value of all defaults is the base; each field in turn then gets its limits (valid), the nearest
value outside each limit in the field's own kind (below or above), and for floating kinds an
infinity and a NaN (not finite). The other fields hold their defaults, so the validator's answer
is that field's code. Single-precision values are computed with numpy's float32, and values are
packed little-endian with struct.

    vrfy_probes.py vrfy_catalog.txt  ->  one probe a line: NAME HEX-BYTES EXPECTED-RESULT
"""
import struct
import sys

import numpy as np

INT_KINDS = {
    "uint8": ("<B", 0, 255), "sint8": ("<b", -128, 127),
    "uint16": ("<H", 0, 65535), "sint16": ("<h", -32768, 32767),
    "uint32": ("<I", 0, 2**32 - 1), "sint32": ("<i", -2**31, 2**31 - 1),
}


def parse_field(words):
    off = int(words[0])
    kind = words[1]
    count, stride = 1, 0
    rest = words[2:]
    if kind == "array":
        count, stride, kind = int(rest[0]), int(rest[1]), rest[2]
        rest = rest[3:]
    return {"off": off, "kind": kind, "count": count, "stride": stride, "args": rest}


def read_catalogue(path):
    types, record = [], None
    for line in open(path):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if record is not None:
            if words[0] == "end":
                types.append(record)
                record = None
            else:
                record[1].append(parse_field(words))
        elif words[0] == "type":
            if len(words) > 2 and words[2] == ":":
                types.append((words[1], [parse_field(words[3:])]))
            else:
                record = (words[1], [])
        elif words[0] == "own":
            types.append((words[1], None))
    return types


def width(kind, args):
    if kind in ("bool",):
        return 1
    if kind == "text":
        return int(args[0])
    if kind in ("float",):
        return 4
    if kind == "double":
        return 8
    return struct.calcsize(INT_KINDS[kind][0])


def pack(kind, v):
    if kind == "bool":
        return struct.pack("<B", v)
    if kind == "float":
        return struct.pack("<f", v)
    if kind == "double":
        return struct.pack("<d", v)
    return struct.pack(INT_KINDS[kind][0], v)


def default_bytes(f):
    kind, args = f["kind"], f["args"]
    if kind == "text":
        return bytes(int(args[0]))
    if kind == "bool":
        return pack(kind, int(args[0]))
    if kind == "float":
        return pack(kind, np.float32(args[2]))
    if kind == "double":
        return pack(kind, np.float64(args[2]))
    return pack(kind, int(args[2]))


def field_probes(f):
    """(bytes, expected) for one element of the field."""
    kind, args = f["kind"], f["args"]
    if kind == "bool":
        return [(pack(kind, 0), 0), (pack(kind, 1), 0), (pack(kind, 2), -2), (pack(kind, 255), -2)]
    if kind == "text":
        n = int(args[0])
        return [(b"A" * (n - 1) + b"\0", 0), (b"A" * n, -4)]
    if kind in ("float", "double"):
        t = np.float32 if kind == "float" else np.float64
        lo, hi = t(args[0]), t(args[1])
        out = [(pack(kind, lo), 0), (pack(kind, hi), 0), (pack(kind, t("inf")), -3),
               (pack(kind, t("-inf")), -3), (pack(kind, t("nan")), -3)]
        below = np.nextafter(lo, t("-inf"))
        above = np.nextafter(hi, t("inf"))
        if np.isfinite(below):
            out.append((pack(kind, below), -1))
        if np.isfinite(above):
            out.append((pack(kind, above), -2))
        return out
    fmt, kmin, kmax = INT_KINDS[kind]
    lo, hi = int(args[0]), int(args[1])
    out = [(pack(kind, lo), 0), (pack(kind, hi), 0)]
    if lo > kmin:
        out.append((pack(kind, lo - 1), -1))
        out.append((pack(kind, kmin), -1))
    if hi < kmax:
        out.append((pack(kind, hi + 1), -2))
        out.append((pack(kind, kmax), -2))
    return out


def main():
    for name, fields in read_catalogue(sys.argv[1]):
        if fields is None or any(f["kind"] == "nest" for f in fields):
            continue
        size = max(f["off"] + (f["count"] - 1) * f["stride"] + width(f["kind"], f["args"]) for f in fields)
        base = bytearray(size)
        for f in fields:
            for i in range(f["count"]):
                at = f["off"] + i * f["stride"]
                d = default_bytes(f)
                base[at:at + len(d)] = d
        for f in fields:
            for i in sorted({0, f["count"] - 1}):
                at = f["off"] + i * f["stride"]
                for value, expected in field_probes(f):
                    probe = bytearray(base)
                    probe[at:at + len(value)] = value
                    print(name, probe.hex(), expected)


if __name__ == "__main__":
    main()
