#!/usr/bin/python3
"""Boundary probes of the type validators and their self-tests' test values, computed from the
catalogue text alone.

Probes: for every type whose fields are plain kinds (no nested type, no hand-written validator)
the value of all defaults is the base; each field in turn then gets its limits (valid), the
nearest value outside each limit in the field's own kind (below or above), and for floating kinds
an infinity and a NaN (not finite). The other fields hold their defaults, so the validator's
answer is that field's code. Then the self-tests' probes: on the base of every field at its
case-0 value (its minimum), each field gets its case-3 value (below: minimum - 1, or minimum -
1e19 in the field's precision) and its case-4 value (above), where such a probe is judged. Every
probe line also gives what the check answers after mode 1 has repaired the probe.

Test values: every type's value setter, cases 0 to 4, nested types included.

Single-precision values are computed with numpy's float32, and values are packed little-endian
with struct.

    vrfy_probes.py vrfy_catalog.txt        ->  NAME HEX-BYTES EXPECTED-RESULT RESULT-AFTER-REPAIR
    vrfy_probes.py --cases vrfy_catalog.txt ->  NAME CASE HEX-BYTES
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
    span = {}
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
            if len(words) > 3 and words[2] == "span":
                record = (words[1], [])
            elif len(words) > 2 and words[2] == ":":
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


def check_one(kind, args, b):
    """The validator's answer for one element, as the kernel's primitives give it."""
    if kind == "bool":
        return 0 if b[0] in (0, 1) else -2
    if kind == "text":
        return 0 if 0 in b[:int(args[0])] else -4
    if kind in ("float", "double"):
        t = np.float32 if kind == "float" else np.float64
        v = t(struct.unpack("<f" if kind == "float" else "<d", b)[0])
        if not np.isfinite(v):
            return -3
        return -1 if v < t(args[0]) else -2 if v > t(args[1]) else 0
    v = struct.unpack(INT_KINDS[kind][0], b)[0]
    return -1 if v < int(args[0]) else -2 if v > int(args[1]) else 0


def check(fields, value):
    for f in fields:
        w = width(f["kind"], f["args"])
        for i in range(f["count"]):
            at = f["off"] + i * f["stride"]
            r = check_one(f["kind"], f["args"], value[at:at + w])
            if r != 0:
                return r
    return 0


def case_value(kind, args, c):
    """Test case c (0 to 4) of one element: minimum, maximum, middle, below and above."""
    if kind == "bool":
        return pack(kind, [0, 1, 0, 255, 2][c])
    if kind == "text":
        n = int(args[0])
        return bytes(n) if c < 3 else b"X" * n
    if kind in ("float", "double"):
        t = np.float32 if kind == "float" else np.float64
        lo, hi, big = t(args[0]), t(args[1]), t(1e19)
        v = [lo, hi, (lo + hi) / t(2), lo - big, hi + big][c]
        return pack(kind, v)
    fmt, kmin, kmax = INT_KINDS[kind]
    lo, hi = int(args[0]), int(args[1])
    v = [lo, hi, (lo + hi) // 2 if lo + hi >= 0 else -((-(lo + hi)) // 2), lo - 1, hi + 1][c]
    span = kmax - kmin + 1
    v = (v - kmin) % span + kmin  # wrapped to the field's width
    return pack(kind, v)


def judged(kind, args, c):
    """Whether the self-test demands a result of case c (3 below, 4 above)."""
    if kind == "bool":
        return c == 4
    if kind in ("float", "double"):
        t = np.float32 if kind == "float" else np.float64
        limit = t(args[0]) if c == 3 else t(args[1])
        return abs(limit) != t(1e25)
    fmt, kmin, kmax = INT_KINDS[kind]
    return int(args[0]) > kmin if c == 3 else int(args[1]) < kmax


def size_of(fields, sizes):
    def end(f):
        w = sizes[f["args"][0]] if f["kind"] == "nest" else width(f["kind"], f["args"])
        return f["off"] + (f["count"] - 1) * f["stride"] + w
    return max(end(f) for f in fields)


def set_vals(name, c, types, sizes, out):
    fields = types[name]
    for f in fields:
        for i in range(f["count"]):
            at = f["off"] + i * f["stride"]
            if f["kind"] == "nest":
                set_vals(f["args"][0], c, types, sizes, memoryview(out)[at:])
            else:
                v = case_value(f["kind"], f["args"], c)
                out[at:at + len(v)] = v


def print_cases(catalogue):
    types, sizes = {}, {}
    for name, fields in catalogue:
        if fields is None:
            continue
        types[name] = fields
        sizes[name] = size_of(fields, sizes)
    for name in types:
        for c in range(5):
            out = bytearray(sizes[name])
            set_vals(name, c, types, sizes, out)
            print(name, c, out.hex())


def main():
    if sys.argv[1] == "--cases":
        print_cases(read_catalogue(sys.argv[2]))
        return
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
                    print(name, probe.hex(), expected, check(fields, base))
        # The self-tests' probes below and above, on the value of every field at its minimum.
        low = bytearray(size)
        for f in fields:
            for i in range(f["count"]):
                at = f["off"] + i * f["stride"]
                v = case_value(f["kind"], f["args"], 0)
                low[at:at + len(v)] = v
        for f in fields:
            if f["kind"] == "text":
                continue
            for c, expected in ((3, -1), (4, -2)):
                if not judged(f["kind"], f["args"], c):
                    continue
                probe = bytearray(low)
                for i in range(f["count"]):
                    at = f["off"] + i * f["stride"]
                    v = case_value(f["kind"], f["args"], c)
                    probe[at:at + len(v)] = v
                repaired = bytearray(probe)
                at = f["off"]
                d = default_bytes(f)
                repaired[at:at + len(d)] = d
                print(name, probe.hex(), expected if f["kind"] != "bool" else -2, check(fields, repaired))


if __name__ == "__main__":
    main()
