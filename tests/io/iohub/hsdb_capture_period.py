#!/usr/bin/env python3
"""How often one unit's packet crossed the data bus in a loopback capture.

usage: hsdb_capture_period.py OWN PIPE PKT_ID CAPTURE MIN_COPIES LO_S HI_S
  OWN         the sending unit's bus address bit (only its bus packets are read)
  PIPE        the packet store's pipe (0 for I/O process B's, 1 for C's)
  PKT_ID      the packet looked for
  CAPTURE     tshark's fields output: frame.time_relative <tab> udp.payload, one datagram a line
  MIN_COPIES  the least number of frames that must carry the packet
  LO_S, HI_S  the bounds of the median time between two such frames, in seconds

Datagrams are joined into the unit's frames as hsdb_capture_pkt.py joins them (sequence and
fragment behind the kernel's 16-byte header), each frame stamped with the capture time of its
last datagram; frames repeated within 100 ms (a retransmission) count once. Prints the stamps;
exit 0 when there are enough frames and the median gap lies within the bounds.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hsdb_capture_check import read_capture, walk  # noqa: E402

BUS_HDR = struct.Struct("<IIBBBBHH")


def stamped_frames(datagrams, own, pipe):
    done, parts = [], {}
    for t, d in datagrams:
        if len(d) < BUS_HDR.size:
            continue
        _, src, flags, _, frag, _, seq, ln = BUS_HDR.unpack_from(d)
        if src != own or flags & 0x90 or (flags & 0x0F) != pipe or len(d) != BUS_HDR.size + ln:
            continue
        body = d[BUS_HDR.size:]
        if frag == 0:
            done.append((t, body))
            continue
        got = parts.setdefault(seq, {})
        got[frag] = body
        if flags & 0x40:
            if sorted(got) == list(range(1, frag + 1)):
                done.append((t, b"".join(got[k] for k in range(1, frag + 1))))
            del parts[seq]
    return done


def stamps_of(frames, pid):
    out = []
    for t, fr in frames:
        bodies = {}
        try:
            walk(fr, bodies)
        except ValueError:
            continue
        if pid in bodies and (not out or t - out[-1] >= 0.1):
            out.append(t)
    return out


def main(argv):
    own, pipe, pid = (int(a, 0) for a in argv[:3])
    cap, least = argv[3], int(argv[4])
    lo, hi = float(argv[5]), float(argv[6])
    stamps = stamps_of(stamped_frames(read_capture(cap), own, pipe), pid)
    gaps = sorted(b - a for a, b in zip(stamps, stamps[1:]))
    median = gaps[len(gaps) // 2] if gaps else None
    print("packet %d from unit 0x%x: %d frames at %s" % (pid, own, len(stamps), " ".join("%.3f" % t for t in stamps)))
    if len(stamps) < least:
        print("fewer than %d frames" % least)
        return 1
    if median is None or not lo <= median <= hi:
        print("median gap %s s outside %.3f..%.3f s" % (median, lo, hi))
        return 1
    print("median gap %.3f s" % median)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 8:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
