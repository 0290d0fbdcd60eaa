#!/usr/bin/env python3
"""Sends one crafted data-bus frame to the bus stand-in on loopback.

usage: hsdb_craft.py PORT SRC_MASK [--cut N] ID:SIZE:VALID:PRIO:HEX ...
Each packet goes behind its 8-byte little-endian header {u16 id, u16 size, u8 valid, u8 prio,
2 bytes}; SIZE is the header's size (the data are HEX, which may be shorter); --cut N drops the
frame's last N bytes. The datagram is the 4-byte little-endian source mask, then the frame.
"""
import socket
import struct
import sys


def main(argv):
    port, src, rest = int(argv[0]), int(argv[1], 0), argv[2:]
    cut = 0
    if rest[:1] == ["--cut"]:
        cut, rest = int(rest[1]), rest[2:]
    frame = b""
    for p in rest:
        pid, size, valid, prio, hexd = p.split(":")
        frame += struct.pack("<HHBB2x", int(pid), int(size), int(valid), int(prio)) + bytes.fromhex(hexd)
    if cut:
        frame = frame[:-cut]
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    s.sendto(struct.pack("<I", src) + frame, ("127.0.0.1", port))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
