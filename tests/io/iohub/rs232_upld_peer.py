#!/usr/bin/python3
# A remote unit taking a software upload on its RS-232 line (pyserial): it answers the display's
# upload-mode request (0x0506) with its upload mode (0x0D00, code 32), acknowledges the start
# (0x0803) and every data block (0x0802) with 0x0804, collects the blocks' bytes at their
# addresses and, at the end (0x0801), compares them with intelhex's reading of the HEX file the
# upload was made from. Prints "start <id>" and then "ok <blocks> <bytes> <first address>" or
# what differed.
# Usage: rs232_upld_peer.py PORT HEXFILE
import sys

import serial
from intelhex import IntelHex

from rs232_peer import frame, read_frame


def main():
    port = serial.Serial(sys.argv[1], 115200, timeout=10)
    mem, blocks = {}, 0
    for _ in range(100000):
        f = read_frame(port)
        if f is None:
            print("timeout", flush=True)
            return 1
        fid, data = f[0] << 8 | f[1], f[4:-2]
        if fid == 0x0506:
            port.write(frame(0x0D00, bytes([32])))
        elif fid == 0x0803:
            print("start %d" % (data[0] | data[1] << 8), flush=True)
            port.write(frame(0x0804, b'\x00'))
        elif fid == 0x0802:
            if len(data) > 4 + 120:
                print("block of %d bytes" % (len(data) - 4), flush=True)
                return 1
            addr = int.from_bytes(data[:4], 'little')
            for i, b in enumerate(data[4:]):
                mem[addr + i] = b
            blocks += 1
            port.write(frame(0x0804, b'\x00'))
        elif fid == 0x0801:
            break
    ih = IntelHex(sys.argv[2])
    want = bytes(ih.tobinarray())
    lo = min(mem) if mem else 0
    got = bytes(mem.get(lo + i, 0xFF) for i in range(max(mem) - lo + 1)) if mem else b''
    if lo != ih.minaddr() or got != want:
        print("differ: first %x against %x, %d bytes against %d" % (lo, ih.minaddr(), len(got), len(want)), flush=True)
        return 1
    print("ok %d %d %x" % (blocks, len(got), lo), flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
