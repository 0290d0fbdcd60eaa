#!/usr/bin/env python3
"""Writes a CAS alert set as demo unit registry items (mk_demo_unit --items).

    mk_alrt_items.py <output file>

Two triggers and two alerts of the CAS set (trigger tags 13000 + i, 36 bytes; alert tags
12000 + i, 124 bytes): alert 0 "DOOR OPEN" is the OR of two leaves, alert 1 "FUEL FLOW HI" one
leaf. The triggers stay false on the bench (a discrete input at 1, a fuel flow above 30.5), so
that the monitor raises neither alert.
"""
import struct
import sys

NODES = 10


def trigger(source, type_, id_, thresh, thresh_op, exting, exting_op, set_time=0, clr_time=0):
    enc = {0: lambda v: struct.pack("<B3x", v), 2: lambda v: struct.pack("<f", v)}[type_]
    return (struct.pack("<BBHH2xI", source, type_, id_, 0, 0) + enc(thresh) + struct.pack("<B3x", thresh_op) +
            enc(exting) + struct.pack("<B3x", exting_op) + struct.pack("<II", set_time, clr_time))


def alert(id_, main_txt, desc_txt, level, nodes):
    rec = struct.pack("<H17s51sBBIBBBBBBBB", id_, main_txt.encode(), desc_txt.encode(), level, 0, 250,
                      0, 0, 0, 0, 0, 0, 0, 0)
    all_nodes = list(nodes) + [(-1, -1, 0)] * (NODES - len(nodes))
    for trig, parent, op in all_nodes:
        rec += struct.pack("<hbB", trig, parent, op)
    return rec


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    triggers = [
        trigger(1, 0, 12, 1, 4, 1, 5),
        trigger(2, 2, 20, 30.5, 2, 29.0, 1, set_time=2000),
    ]
    alerts = [
        alert(1000, "DOOR OPEN", "CABIN DOOR OPEN", 1, [(-1, -1, 4), (0, 0, 1), (1, 0, 1)]),
        alert(1001, "FUEL FLOW HI", "FUEL FLOW HIGH", 0, [(1, -1, 1)]),
    ]
    assert all(len(t) == 36 for t in triggers) and all(len(a) == 124 for a in alerts)
    with open(sys.argv[1], "w") as f:
        f.write("# The CAS alert set of the alert configuration trainer test (mk_alrt_items.py).\n")
        for i, t in enumerate(triggers):
            f.write("%d %s\n" % (13000 + i, t.hex()))
        for i, a in enumerate(alerts):
            f.write("%d %s\n" % (12000 + i, a.hex()))


if __name__ == "__main__":
    main()
