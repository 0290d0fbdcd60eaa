#!/usr/bin/python3
# The far end of a serial line (pyserial): every byte the display sends is appended to a file as
# it comes, so that the test can follow the stream while the unit runs. It ends when the file
# STOP appears beside the output, or after 300 s, and then prints the number of bytes read.
# Usage: uart_far_end.py PORT OUT
import os
import sys
import time

import serial


def main():
    port = serial.Serial(sys.argv[1], 115200, timeout=0.05)
    stop = os.path.join(os.path.dirname(sys.argv[2]), "STOP")
    end = time.monotonic() + 300
    total = 0
    with open(sys.argv[2], "ab", buffering=0) as out:
        while time.monotonic() < end and not os.path.exists(stop):
            data = port.read(4096)
            if data:
                out.write(data)
                total += len(data)
    print("read %d" % total, flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
