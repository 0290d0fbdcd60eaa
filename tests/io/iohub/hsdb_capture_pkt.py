#!/usr/bin/env python3
"""Takes one packet's copies out of the kernel's data bus as captured on loopback.

usage: hsdb_capture_pkt.py OWN PIPE PKT_ID CAPTURE EXPECTED
  OWN       the display's bus address bit (only its bus packets are read)
  PIPE      the packet store's pipe (0 for I/O process B's, 1 for C's)
  PKT_ID    the packet whose copies are looked for
  CAPTURE   tshark's fields output: frame.time_relative <tab> udp.payload, one datagram a line
  EXPECTED  a file holding the bytes every copy must carry

Each datagram is one bus packet behind the kernel's 16-byte header {u32 dst, u32 src, u8 flags
(pipe in the low 4 bits, 0x10 hello, 0x80 ack), u8, u8 fragment (0 whole, else 1..n), u8, u16
sequence, u16 length}; the display's packets of the pipe are joined into frames by sequence and
fragment (0x40 marks the last), and each frame is walked as packets behind 8-byte headers
{u16 id, u16 size, u8 valid, u8 prio, 2 bytes}. Exit 0 when at least one copy was found and every
copy equals EXPECTED.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hsdb_capture_check import read_capture, walk  # noqa: E402

BUS_HDR = struct.Struct("<IIBBBBHH")


def frames(datagrams, own, pipe, errs):
    """The display's frames on the pipe, fragments of one sequence joined."""
    done, parts = [], {}
    for _, d in datagrams:
        if len(d) < BUS_HDR.size:
            continue
        _, src, flags, _, frag, _, seq, ln = BUS_HDR.unpack_from(d)
        if src != own or flags & 0x90 or (flags & 0x0F) != pipe or len(d) != BUS_HDR.size + ln:
            continue
        body = d[BUS_HDR.size:]
        if frag == 0:
            done.append(body)
            continue
        got = parts.setdefault(seq, {})
        got[frag] = body
        if flags & 0x40:
            if sorted(got) == list(range(1, frag + 1)):
                done.append(b"".join(got[k] for k in range(1, frag + 1)))
            else:
                errs.append("sequence %d: fragments %s of %d" % (seq, sorted(got), frag))
            del parts[seq]
    return done


def copies(frame, pid):
    """The data of every packet pid in a frame; None when the sizes do not fill it."""
    bodies = {}
    try:
        walk(frame, bodies)
    except ValueError:
        return None
    return bodies.get(pid, [])


def main(argv):
    own, pipe, pid = (int(a, 0) for a in argv[:3])
    cap_path, exp_path = argv[3], argv[4]
    with open(exp_path, "rb") as f:
        want = f.read()
    errs = []
    found = []
    for fr in frames(read_capture(cap_path), own, pipe, errs):
        got = copies(fr, pid)
        if got is None:
            errs.append("a frame of %d bytes whose packet sizes do not fill it" % len(fr))
            continue
        found += got
    for n, c in enumerate(found):
        if c != want:
            diff = next((k for k in range(min(len(c), len(want))) if c[k] != want[k]), min(len(c), len(want)))
            errs.append("copy %d: %d bytes, differs from the expected %d at byte %d" % (n, len(c), len(want), diff))
    if not found:
        errs.append("no packet %d of the display captured" % pid)
    print("%d copies of packet %d, %d bytes expected" % (len(found), pid, len(want)))
    for e in errs:
        print(e)
    return 1 if errs else 0


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
