#!/usr/bin/python3
# The maintenance computer on the display's script console (pyserial): it waits for the first
# prompt, sends one line interactively, switches the console to upload mode with the exit-code
# line, then sends two checked frames (the second runs a script that is not defined) and one with
# a spoilt check. Each answer is awaited before the next is sent, up to 60 s each. It prints what
# the display sent for each step, as Python's repr, one step a line, and exits 0 when every
# answer came. The first answer also holds what the unit wrote on the port while it started.
# Usage: diag_console_peer.py PORT
import sys
import time
import zlib

import serial


def frame(script):
    s = script.encode()
    return s + (~zlib.crc32(s) & 0xffffffff).to_bytes(4, 'little') + b'\xff'


def spoilt(script):
    f = bytearray(frame(script))
    f[-2] ^= 1
    return bytes(f)


STEPS = [
    (None, b'js>'),
    (b'1+1\r', b'2\njs>'),
    (b'reinit(0, 1, 1)\r', b'exit_code=0\xff\n'),
    (frame("print('up', 6 * 7)"), b'exit_code=0\xff\n'),
    (frame('abc'), b'exit_code=3\xff\n'),
    (spoilt("print('never')"), b'exit_code=0\xff\n'),
]


def main():
    port = serial.Serial(sys.argv[1], 115200, timeout=0.05)
    seen = b''   # everything received, read on from the end of the last answer
    at = 0
    for send, until in STEPS:
        if send is not None:
            port.write(send)
        end = time.monotonic() + 60
        while time.monotonic() < end and seen.find(until, at) < 0:
            seen += port.read(4096)
        found = seen.find(until, at)
        print(repr(seen[at:found + len(until) if found >= 0 else len(seen)]), flush=True)
        if found < 0:
            return 1
        at = found + len(until)
    return 0


if __name__ == '__main__':
    sys.exit(main())
