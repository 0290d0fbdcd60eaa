#!/usr/bin/python3
# A remote keypad on the trainer's first serial port (pyserial): it keeps its link heard with a
# status message (0x7903) every 500 ms, reads and drops what the display sends, and each time the
# file PRESS appears it sends the key record (0x7801) of MENU pressed, then released 150 ms later,
# and removes the file. It ends when the file STOP appears, or after 180 s, and then prints the
# identifiers of the frames the display sent ("heard 0100 0600 ...").
# Usage: rs232_key_peer.py PORT DIR
import os
import sys
import time

import serial

from rs232_peer import frame, read_frame

MENU = 29


def key(code, flags):
    return frame(0x7801, bytes([code & 0xFF, code >> 8, 0, flags]))


def main():
    port = serial.Serial(sys.argv[1], 115200, timeout=0.05)
    heard = set()
    press, stop = os.path.join(sys.argv[2], "PRESS"), os.path.join(sys.argv[2], "STOP")
    end = time.monotonic() + 180
    next_status = 0.0
    while time.monotonic() < end and not os.path.exists(stop):
        f = read_frame(port)
        if f is not None and len(f) >= 2:
            heard.add(f[0] << 8 | f[1])
        now = time.monotonic()
        if now >= next_status:
            port.write(frame(0x7903, bytes(16)))
            next_status = now + 0.5
        if os.path.exists(press):
            port.write(key(MENU, 1))
            port.flush()
            time.sleep(0.15)
            port.write(key(MENU, 0))
            port.flush()
            os.remove(press)
            print("pressed", flush=True)
    print("heard " + " ".join("%04x" % i for i in sorted(heard)), flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
