#!/usr/bin/python3
# The remote unit's end of an RS-232 link for the frame layer's peer test: reads the frames the
# display sends on the serial port given (pyserial), undoes the doubling, checks each frame's
# length and its CRC with crcmod's crc-16-mcrf4xx, prints one line per frame
# ("frame <id hex> <data hex> crc ok|bad len ok|bad"), then sends frames of its own: one whose
# data is 0x10 0x10, behind a few bytes of noise, and one whose length field is wrong.
# Usage: rs232_peer.py PORT FRAMES
import sys

import crcmod.predefined
import serial

DLE, ETX = 0x10, 0x03
crc16 = crcmod.predefined.mkCrcFun('crc-16-mcrf4xx')


def read_frame(port):
    """One frame's bytes between the start and the end mark, undoubled; None on a time-out."""
    while True:
        b = port.read(1)
        if not b:
            return None
        if b[0] == DLE:
            break
    body = bytearray()
    for _ in range(4096):
        b = port.read(1)
        if not b:
            return None
        if b[0] != DLE:
            body.append(b[0])
            continue
        n = port.read(1)
        if not n:
            return None
        if n[0] == ETX:
            return bytes(body)
        body.append(n[0])   # a doubled 0x10
    return None


def frame(fid, data, length=None):
    length = len(data) if length is None else length
    hdr = bytes([fid >> 8, fid & 0xFF, length & 0xFF, length >> 8])
    crc = crc16(hdr + data)
    tail = hdr[2:] + data + bytes([crc & 0xFF, crc >> 8])
    return bytes([DLE]) + hdr[:2] + tail.replace(b'\x10', b'\x10\x10') + bytes([DLE, ETX])


def main():
    port = serial.Serial(sys.argv[1], 115200, timeout=5)
    for _ in range(int(sys.argv[2])):
        f = read_frame(port)
        if f is None:
            print("timeout", flush=True)
            return 1
        fid = f[0] << 8 | f[1]
        length = f[2] | f[3] << 8
        data, crc = f[4:-2], f[-2] | f[-1] << 8
        print("frame %04x %s crc %s len %s" % (fid, data.hex(), "ok" if crc16(f[:-2]) == crc else "bad",
                                                "ok" if length == len(data) else "bad"), flush=True)
    port.write(b'\x55\xAA' + frame(0x0203, b'\x10\x10'))
    port.write(frame(0x0405, b'\x01\x02\x03', length=5))
    port.flush()
    f = read_frame(port)   # the answer to the bad frame
    if f is None:
        print("timeout", flush=True)
        return 1
    print("frame %04x %s crc %s" % (f[0] << 8 | f[1], f[4:-2].hex(), "ok" if crc16(f[:-2]) == f[-2] | f[-1] << 8 else "bad"),
          flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
