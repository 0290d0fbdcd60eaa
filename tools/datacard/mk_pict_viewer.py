#!/usr/bin/env python3
"""Makes the demo data card's picture archive "pict_viewer/pict_viewer.zip", the slide show of
PICTURE VIEWER: three 24-bit BMP pictures of the display's page area (1024 x 742, above the
softkey bar), drawn here row by row, deflated by Python's zipfile with fixed times and attributes
so that a regeneration gives the same bytes.

  mk_pict_viewer.py <out.zip>             writes the archive
  mk_pict_viewer.py --check <committed>   exit 1 unless the committed archive equals a regeneration
"""
import io
import struct
import sys
import zipfile

W, H = 1024, 742
STAMP = (2026, 1, 1, 0, 0, 0)


def mix(a, b, t):
    """Colour a to b at t in 0..1, as (r, g, b) bytes."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def px(rgb):
    return bytes((rgb[2], rgb[1], rgb[0]))


def put(row, x0, x1, rgb):
    """Colour columns x0 to x1 (exclusive) of a BGR row, cut to the row."""
    x0, x1 = max(0, x0), min(W, x1)
    if x1 > x0:
        row[x0 * 3:x1 * 3] = px(rgb) * (x1 - x0)


def horizon():
    """Sky over ground with a runway running to the horizon, its centre line dashed."""
    sky_top, sky_low = (8, 40, 120), (150, 200, 245)
    gnd_high, gnd_low = (120, 90, 50), (60, 45, 20)
    hz = 330
    rows = []
    for y in range(H):
        if y < hz:
            row = bytearray(px(mix(sky_top, sky_low, y / hz)) * W)
        elif y == hz:
            row = bytearray(px((255, 255, 255)) * W)
        else:
            t = (y - hz) / (H - hz)
            row = bytearray(px(mix(gnd_high, gnd_low, t)) * W)
            half = int(12 + 420 * t)
            put(row, W // 2 - half, W // 2 + half, (70, 70, 74))
            edge = max(1, int(6 * t))
            put(row, W // 2 - half, W // 2 - half + edge, (235, 235, 235))
            put(row, W // 2 + half - edge, W // 2 + half, (235, 235, 235))
            if int((y - hz) ** 0.5 * 3) % 2 == 0:
                line = max(1, int(8 * t))
                put(row, W // 2 - line, W // 2 + line, (245, 245, 245))
        rows.append(bytes(row))
    return rows


def colour_bars():
    """Seven colour bars over a grey ramp and a strip of the primaries' ramps."""
    bars = [(192, 192, 192), (192, 192, 0), (0, 192, 192), (0, 192, 0), (192, 0, 192), (192, 0, 0), (0, 0, 192)]
    top = bytearray()
    for x in range(W):
        top += px(bars[x * len(bars) // W])
    grey = b"".join(px(mix((0, 0, 0), (255, 255, 255), x / (W - 1))) for x in range(W))
    ramps = [b"".join(px(mix((0, 0, 0), c, x / (W - 1))) for x in range(W))
             for c in ((255, 0, 0), (0, 255, 0), (0, 0, 255))]
    rows = []
    for y in range(H):
        if y < 480:
            rows.append(bytes(top))
        elif y < 560:
            rows.append(grey)
        else:
            rows.append(ramps[min(2, (y - 560) * 3 // (H - 560))])
    return rows


def rings():
    """Range rings round the centre on a dark ground, shaded from amber inside to blue outside."""
    cx, cy = W // 2, H // 2
    rows = []
    for y in range(H):
        row = bytearray(W * 3)
        dy2 = (y - cy) ** 2
        for x in range(W):
            d = ((x - cx) ** 2 + dy2) ** 0.5
            band = int(d) % 60
            if band < 3:
                rgb = (230, 230, 230)
            else:
                rgb = mix((200, 120, 20), (10, 30, 90), min(1.0, d / 640))
            row[x * 3:x * 3 + 3] = px(rgb)
        rows.append(bytes(row))
    return rows


def bmp(rows):
    """A 24-bit BMP with a 40-byte info header, its rows bottom up."""
    data = b"".join(reversed(rows))
    hdr = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return hdr + info + data


def archive():
    """The archive's bytes."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for i, draw in enumerate((horizon, colour_bars, rings)):
            info = zipfile.ZipInfo("pict%d.bmp" % (i + 1), STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            z.writestr(info, bmp(draw()))
    return out.getvalue()


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], "rb") as f:
            same = f.read() == archive()
        if not same:
            print("%s differs from a regeneration by %s" % (argv[2], argv[0]), file=sys.stderr)
            return 1
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "wb") as f:
        f.write(archive())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
