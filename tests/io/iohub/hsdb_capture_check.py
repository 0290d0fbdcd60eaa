#!/usr/bin/env python3
"""Checks the data-bus frames a display sent, as captured on loopback, against the packet table.

usage: hsdb_capture_check.py GEN STORE OWN MODE_MASK CAPTURE STAMPS [STATUS_ID MODE STATE]
       hsdb_capture_check.py --bus GEN STORE OWN MODE_MASK ONLINE SLACK CAPTURE SENT [IDS]
       hsdb_capture_check.py --pkts CAPTURE
  GEN        the packet-table generator (its rows are the table the frames must follow)
  STORE      b or c
  OWN        this display's bus address bit
  MODE_MASK  the active system modes
  CAPTURE    tshark's fields output: frame.time_relative <tab> udp.payload, one datagram a line
  STAMPS     the stand-in's log of the same frames: simulated ms <space> hex bytes, one a line
  SENT       the datagrams the kernel's bus handed the port, in the same form

A frame is packets one behind the other, each behind an 8-byte little-endian header
{u16 id, u16 size, u8 valid, u8 prio, 2 bytes}. Checked: the captured bytes are the frames the
stand-in was given, in order; the sizes fill each frame exactly; every id has a row and a size
the row allows; the ids sent are exactly the periodic rows this display produces; each comes once
per period, within one 25 ms step and the 12 ms tolerance.

With STATUS_ID, MODE and STATE every copy of that display-status packet (246 to 248, 144 bytes)
is decoded: its byte 12 must be the system mode and its byte 13 the display state.

With --bus the capture is of the kernel's own data bus on the host's UDP ports: each datagram is
one bus packet behind the kernel's 16-byte little-endian header {u32 dst, u32 src, u8 flags
(pipe in the low 4 bits, 0x10 hello, 0x20 unacknowledged, 0x40 last fragment, 0x80 ack), u8,
u8 fragment (0 whole, else 1..n), u8, u16 sequence, u16 length}. The display's packets on the
store's pipe (0 for b, 1 for c) are joined into frames by sequence and fragment, and checked as
above; each captured packet of the display is timed by its entry in SENT (the kernel's clock, so
that a busy machine's delays between the kernel and the capture move no frame out of its period),
and the display's captured packets must be entries of SENT in order. ONLINE is the units that were
online (the only destinations a frame may carry and the only rows that can go out), SLACK the ms a
period may be missed by, IDS (comma-separated) the only rows that were made active, when not all.

With --pkts the captured frames (the stand-in's form) are only walked: every packet is printed as
its id and its data in hex, one a line in the order captured; exit 1 when a frame's sizes do not
fill it.
"""
import importlib.util
import struct
import sys

HDR = struct.Struct("<HHBB2x")
TX_BUF = 20500
SLACK = 25 + 12


def load_rows(gen, store):
    spec = importlib.util.spec_from_file_location("gen_iop_pkt_tbl", gen)
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    rows, _ = mod.build(store)
    return rows


def read_capture(path):
    out = []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            t, _, hexd = line.partition("\t")
            out.append((float(t), bytes.fromhex(hexd.replace(":", ""))))
    return out


def read_stamps(path):
    out = []
    with open(path) as f:
        for line in f:
            ms, _, hexd = line.strip().partition(" ")
            out.append((int(ms), bytes.fromhex(hexd)))
    return out


def walk(frame, bodies=None):
    """The (id, size, valid, prio) of each packet; raises when the sizes do not fill the frame.
    With bodies (a dict), each packet's data are appended to the list of its id."""
    pkts, at = [], 0
    while at < len(frame):
        if at + HDR.size > len(frame):
            raise ValueError("header cut at %d of %d" % (at, len(frame)))
        pid, size, valid, prio = HDR.unpack_from(frame, at)
        at += HDR.size + size
        if at > len(frame):
            raise ValueError("packet %d of %d bytes runs past the frame's %d" % (pid, size, len(frame)))
        pkts.append((pid, size, valid, prio))
        if bodies is not None:
            bodies.setdefault(pid, []).append(frame[at - size:at])
    return pkts


DSPL_STS = struct.Struct("<I8sBB")   # u32 0, the unit record, system mode at 12, display state at 13


def check_status(stamps, pid, mode, state, errs):
    bodies = {}
    for _, frame in stamps:
        try:
            walk(frame, bodies)
        except ValueError:
            pass   # reported by check_frames
    copies = bodies.get(pid, [])
    if not copies:
        errs.append("status packet %d never sent" % pid)
    for n, b in enumerate(copies):
        if len(b) != 144:
            errs.append("status packet %d copy %d: %d bytes" % (pid, n, len(b)))
            continue
        _, _, m, st = DSPL_STS.unpack_from(b)
        if (m, st) != (mode, state):
            errs.append("status packet %d copy %d: mode %d state %d" % (pid, n, m, st))
    return len(copies)


BUS_HDR = struct.Struct("<IIBBBBHH")


def kernel_times(cap, own, sent, errs):
    """The capture with each of the display's datagrams timed by its entry in the kernel's log
    (seconds, as the capture's times); the peer's keep the capture's time."""
    out, at = [], 0
    for t, d in cap:
        if len(d) >= BUS_HDR.size and BUS_HDR.unpack_from(d)[1] == own:
            while at < len(sent) and sent[at][1] != d:
                at += 1   # handed to the port but not captured
            if at == len(sent):
                errs.append("a captured datagram of the display is not in the kernel's log")
                return out
            t = sent[at][0] / 1000.0
            at += 1
        out.append((t, d))
    return out


def bus_frames(cap, own, pipe, online, errs):
    """The store's frames (ms, bytes) the display sent on the kernel's bus, fragments joined."""
    frames, parts, hellos = [], {}, 0
    for t, d in cap:
        if len(d) < BUS_HDR.size:
            errs.append("datagram of %d bytes" % len(d))
            continue
        dst, src, flags, _, frag, _, seq, ln = BUS_HDR.unpack_from(d)
        if len(d) != BUS_HDR.size + ln:
            errs.append("bus packet of %d bytes says %d" % (len(d), ln))
            continue
        if src != own:
            hellos += 1
            continue
        if flags & 0x90 or (flags & 0x0F) != pipe:
            continue
        if dst & ~online:
            errs.append("bus packet to 0x%x, online 0x%x" % (dst, online))
        body = d[BUS_HDR.size:]
        if frag == 0:
            frames.append((int(round(t * 1000)), body))
            continue
        got = parts.setdefault(seq, {})
        got[frag] = body
        if flags & 0x40:
            if sorted(got) != list(range(1, frag + 1)):
                errs.append("sequence %d: fragments %s of %d" % (seq, sorted(got), frag))
            else:
                frames.append((int(round(t * 1000)), b"".join(got[k] for k in range(1, frag + 1))))
            del parts[seq]
    if not hellos:
        errs.append("no packet of the peer captured")
    return frames


def main_bus(argv):
    gen, store, own, modes, online, slack, cap_path, sent_path = argv[:8]
    own, modes, online, slack = int(own, 0), int(modes, 0), int(online, 0), int(slack, 0)
    only = {int(i, 0) for i in argv[8].split(",")} if len(argv) > 8 else None
    rows = load_rows(gen, store)
    errs = []
    cap = kernel_times(read_capture(cap_path), own, read_stamps(sent_path), errs)
    frames = bus_frames(cap, own, 0 if store == "b" else 1, online, errs)
    return check_frames(rows, frames, own, modes, online, slack, errs, only)


def main(argv):
    gen, store, own, modes, cap_path, stamp_path = argv[:6]
    own, modes = int(own, 0), int(modes, 0)
    rows = load_rows(gen, store)
    cap, stamps = read_capture(cap_path), read_stamps(stamp_path)
    errs = []
    if [d for _, d in cap] != [d for _, d in stamps]:
        errs.append("captured %d datagrams, the stand-in sent %d, or their bytes differ" % (len(cap), len(stamps)))
    if len(argv) == 9:
        pid, mode, state = (int(a, 0) for a in argv[6:])
        n = check_status([(0, d) for _, d in cap], pid, mode, state, errs)
        print("status packet %d: %d copies decoded" % (pid, n))
    return check_frames(rows, stamps, own, modes, 0xFFFFFFFF, SLACK, errs)


def check_frames(rows, stamps, own, modes, online, slack, errs, only=None):
    seen = {}
    for n, (ms, frame) in enumerate(stamps):
        try:
            pkts = walk(frame)
        except ValueError as e:
            errs.append("frame %d: %s" % (n, e))
            continue
        if not pkts:
            errs.append("frame %d is empty" % n)
        for pid, size, valid, _ in pkts:
            r = rows.get(pid)
            if r is None:
                errs.append("frame %d: id %d has no row" % (n, pid))
                continue
            if (size > r["size"]) if r["var"] else (size != r["size"]):
                errs.append("frame %d: id %d size %d, row %d%s" % (n, pid, size, r["size"], " (var)" if r["var"] else ""))
            if valid != 1:
                errs.append("frame %d: id %d validity %d" % (n, pid, valid))
            seen.setdefault(pid, []).append(ms)
    want = {i for i, r in rows.items()
            if r["period"] and r["src"] & own and r["dst"] & online and r["modes"] & modes and r["size"] + 8 <= TX_BUF
            and (only is None or i in only)}
    if set(seen) != want:
        errs.append("ids sent %s, periodic own rows %s" % (sorted(set(seen) - want), sorted(want - set(seen))))
    start = stamps[0][0] if stamps else 0
    end = stamps[-1][0] if stamps else 0
    for pid, times in sorted(seen.items()):
        p = rows[pid]["period"]
        for a, b in zip(times, times[1:]):
            if abs(b - a - p) > slack:
                errs.append("id %d period %d: sent at %d and %d" % (pid, p, a, b))
        if len(times) < (end - start) // p - 1:
            errs.append("id %d period %d: %d times in %d ms" % (pid, p, len(times), end - start))
    for e in errs[:40]:
        print(e)
    print("%d frames, %d ids, %d faults" % (len(stamps), len(seen), len(errs)))
    return 1 if errs else 0


def main_pkts(cap_path):
    bad = 0
    for n, (_, frame) in enumerate(read_capture(cap_path)):
        bodies = []
        try:
            pkts = walk(frame)
        except ValueError as e:
            print("frame %d: %s" % (n, e))
            bad += 1
            continue
        at = 0
        for pid, size, _, _ in pkts:
            at += HDR.size + size
            bodies.append((pid, frame[at - size:at]))
        for pid, body in bodies:
            print("%d %s" % (pid, body.hex()))
    return 1 if bad else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--pkts"] and len(sys.argv) == 3:
        sys.exit(main_pkts(sys.argv[2]))
    if sys.argv[1:2] == ["--bus"] and len(sys.argv) in (10, 11):
        sys.exit(main_bus(sys.argv[2:]))
    if len(sys.argv) not in (7, 10):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
