#!/usr/bin/python3
"""Writes the raster test's card files into a folder: raster.bmp, a white 640x484 one-bit BMP by
ImageMagick (38782 bytes); raster_rev.bmp, the same picture with its rows in the other order and
its height negated; raster_16.bmp, a 16-colour 640x484 picture (154998 bytes), a kind the chart
layer refuses."""
import struct
import subprocess
import sys


def reversed_rows(bmp):
    offset = struct.unpack_from('<I', bmp, 10)[0]
    width, height = struct.unpack_from('<ii', bmp, 18)
    bpp = struct.unpack_from('<H', bmp, 28)[0]
    stride = (width * bpp + 31) // 32 * 4
    rows = [bmp[offset + i * stride:offset + (i + 1) * stride] for i in range(abs(height))]
    head = bytearray(bmp[:offset])
    struct.pack_into('<i', head, 22, -height)
    return bytes(head) + b''.join(reversed(rows))


def main(folder):
    raster = folder + '/raster.bmp'
    subprocess.run(['convert', '-size', '640x484', 'xc:white', '-monochrome', 'BMP3:' + raster], check=True)
    subprocess.run(['convert', '-size', '640x484', 'plasma:fractal', '-colors', '16', '-type', 'Palette',
                    'BMP3:' + folder + '/raster_16.bmp'], check=True)
    with open(raster, 'rb') as f:
        data = f.read()
    with open(folder + '/raster_rev.bmp', 'wb') as f:
        f.write(reversed_rows(data))


if __name__ == '__main__':
    main(sys.argv[1])
