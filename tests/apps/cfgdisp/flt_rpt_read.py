#!/usr/bin/python3
"""Reads fault records (640 bytes each, little-endian) with struct and writes their report text
with registers and the decoded processor trace, as the display saves it beside its raw file.

usage: flt_rpt_read.py RECORDS NAMES OUT [TASK=NAME ...]
NAMES holds "code<TAB>error text" lines; TASK=NAME gives a task's information text."""
import datetime
import struct
import sys

REC = struct.Struct("<iII I I 19I II 256s 100s I 21s 100s 8s x h I 40s")
EPOCH = datetime.datetime(1989, 12, 31)   # the kernel's clock: 1990-01-01 is day 1


def text(b):
    return b.split(b"\0", 1)[0].decode("latin-1")


def cut(line):
    """A line that does not fit 100 bytes with its terminator is cut, keeping its line end."""
    if len(line) <= 99:
        return line
    if line.endswith("\r\n"):
        return line[:97] + "\r\n"
    return line[:99]


def decode(base, trace, room=64):
    out = []
    a, d, b, c = 0xFFFFFFFF, 0, 0, 1
    k = 255
    while k >= 0 and len(out) < room:
        e = trace[k]
        h, n = e & 0xF0, e & 0x0F
        if h == 0x80:
            d = n
        elif h == 0xF0:
            d += 16
        elif e == 0 or h in (0xA0, 0xB0, 0xE0):
            break
        else:
            if h in (0x90, 0xD0):
                if k < 4:
                    break
                if h == 0xD0:
                    c -= 1
                b = n
                a = trace[k - 1] | trace[k - 2] << 8 | trace[k - 3] << 16 | trace[k - 4] << 24
                k -= 4
            elif h == 0xC0:
                if c < 0:
                    break
                a = base[c]
                c -= 1
            else:
                a, b = (e >> 4) * 4, n
            if d:
                out.append((a + 4 * d) & 0xFFFFFFFF)
            if len(out) < room:
                out.append(a)
            out = out[:room]
            d = b
        k -= 1
    return out


def report(rec, names, tasks):
    (code, when, pwr_cnt, pwr_secs, task, *rest) = REC.unpack(rec)
    regs = rest[:19]
    base = rest[19:21]
    trace, _stk, line_no, file_name, msg, ver, temp, ms, _spare = rest[21:]
    t = EPOCH + datetime.timedelta(seconds=when)
    task_txt = tasks.get(task, "")[:20] if task <= 52 else "%u" % task
    lines = ["%02u/%02u/%02u %02u:%02u:%02u PwrCnt:%-6u %-20.20s %-15s\r\n" % (
        t.month, t.day, t.year % 100, t.hour, t.minute, t.second, pwr_cnt, names.get(code, ""), task_txt)]
    lines.append("    OnSecs:%-9.3f PwrHrs:%-5u  SwVer:%s  Temp:%5.2fC\r\n" % (
        ms / 1000.0, pwr_secs // 3600, text(ver), temp / 100.0))
    if code in (-5, -44):
        lines.append("    F:%-30s L:%-5d\r\n" % (text(file_name[:20]), struct.unpack("<i", struct.pack("<I", line_no))[0]))
    if code in (-5, -44, -45):
        lines.append("    MSG:%-60s\r\n" % text(msg[:99]))
    g = regs
    lines.append("    R0=0x%08X  R5=0x%08X R10= 0x%08X PC=   0x%08X\r\n" % (g[0], g[5], g[10], g[16]))
    lines.append("    R1=0x%08X  R6=0x%08X R11= 0x%08X LR=   0x%08X\r\n" % (g[1], g[6], g[11], g[14]))
    lines.append("    R2=0x%08X  R7=0x%08X R12= 0x%08X FSR=  0x%08X\r\n" % (g[2], g[7], g[12], g[17]))
    lines.append("    R3=0x%08X  R8=0x%08X CPSR=0x%08X FADDR=0x%08X\r\n" % (g[3], g[8], g[15], g[18]))
    lines.append("    R4=0x%08X  R9=0x%08X SP=  0x%08X\r\n" % (g[4], g[9], g[13]))
    tr = decode(base, trace)
    if tr:
        lines.append("CPU Trace:\r\n")
        full = len(tr) // 5 * 5
        for i in range(0, full, 5):
            lines.append("".join("    0x%08X" % v for v in tr[i:i + 5]) + "\r\n")
        for i in range(full, len(tr)):
            lines.append("    0x%08X" % tr[i] + ("\r\n" if i + 1 == len(tr) else ""))
    lines.append("-" * 68 + "\r\n")
    return "".join(cut(x) for x in lines)


def main():
    recs_path, names_path, out_path = sys.argv[1:4]
    names = {}
    with open(names_path, encoding="latin-1") as f:
        for row in f:
            c, t = row.rstrip("\n").split("\t", 1)
            names[int(c)] = t
    tasks = {}
    for arg in sys.argv[4:]:
        k, v = arg.split("=", 1)
        tasks[int(k)] = v
    data = open(recs_path, "rb").read()
    assert len(data) % 640 == 0 and REC.size == 640, REC.size
    out = "".join(report(data[i:i + 640], names, tasks) for i in range(0, len(data), 640))
    with open(out_path, "wb") as f:
        f.write(out.encode("latin-1"))


if __name__ == "__main__":
    main()
