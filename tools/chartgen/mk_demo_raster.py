#!/usr/bin/python3
"""Writes the demo data card's raster chart database: the index pv_tpc/pv_tpc.dat and, in
pv_tpc/charts/, one password-protected archive per airport holding its chart pictures.

The pictures are 8-bit BMPs drawn with Pillow (mode "P"); the archives are made by bsdtar as zip
archives with WinZip AES-256 entries under the chart archives' password, which is read from the
kernel's settings file. Both files end with the CRC-32 register of their contents (the index in
its last four bytes, an archive as its zip comment), as the kernel's whole-file check wants it.
See FORMAT.md.

Usage: mk_demo_raster.py <out dir> <kernel settings file> <DejaVu font dir>
"""
import datetime
import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

from PIL import Image, ImageDraw, ImageFont

PART_NUMBER = b'417-P6142-01'
CYCLE = 2613
FORMAT_VERSION = 1
START = datetime.date(2026, 12, 3)
END = datetime.date(2099, 12, 31)
THIRD = datetime.date(2099, 12, 3)
GRACE = datetime.date(2100, 1, 28)
# The archives' entry time, also the chart records' time stamps.
ENTRY_TIME = datetime.datetime(2026, 12, 1, 12, 0, 0)

# Paper, ink and the six day tints of the raster charts.
PALETTE = [(255, 255, 255), (0, 0, 0), (237, 222, 196), (224, 201, 163), (214, 181, 133),
           (201, 160, 104), (189, 144, 84), (100, 76, 46), (0, 0, 255)]
PAPER, INK, TINT0, TINT1, TINT2, TINT3, TINT4, TINT5, BLUE = range(len(PALETTE))

# Airports (sorted by identifier): identifier, code, archive, charts; a chart is its kind code
# (1 departure, 2 arrival, 3 approach, 4 other), picture, procedure identifier, title.
AIRPORTS = [
    ('KMCI', 'US', 'KMCI.ZIP', [
        (4, 'KMCIAPT.BMP', '', 'AIRPORT DIAGRAM'),
        (3, 'KMCII01L.BMP', 'I01L', 'ILS OR LOC RWY 1L'),
    ]),
]


def packed_date(d):
    """The system's packed date: year << 16 | day << 8 | month."""
    return d.year << 16 | d.day << 8 | d.month


def unit_secs(t):
    """Seconds of the unit's clock (1990-01-01 is day 1)."""
    days = (t.date() - datetime.date(1989, 12, 31)).days
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second


def crc_register(data):
    """The four bytes that make the CRC-32 register of data + them zero."""
    return struct.pack('<I', ~zlib.crc32(data) & 0xFFFFFFFF)


def text(s, size):
    b = s.encode('ascii')
    if len(b) > size:
        raise ValueError('text too long: ' + s)
    return b + b' ' * (size - len(b))


def font(fonts, size):
    return ImageFont.truetype(os.path.join(fonts, 'DejaVuSans-Bold.ttf'), size)


def draw_diagram(d, fonts):
    """The airport diagram: two parallel runways and a crossing one, taxiways, a terminal."""
    d.rectangle((40, 40, 983, 727), outline=INK, width=3)
    d.rectangle((60, 120, 963, 707), fill=TINT0)
    d.rectangle((300, 160, 340, 680), fill=INK)       # 1L/19R
    d.rectangle((640, 160, 680, 680), fill=INK)       # 1R/19L
    d.rectangle((120, 400, 900, 430), fill=INK)       # 9/27
    d.rectangle((380, 250, 600, 350), fill=TINT3, outline=INK, width=2)
    d.line((340, 300, 380, 300), fill=TINT5, width=8)
    d.line((600, 300, 640, 300), fill=TINT5, width=8)
    d.ellipse((800, 520, 880, 600), fill=BLUE)
    f = font(fonts, 28)
    d.text((60, 60), 'KANSAS CITY INTL (KMCI)', fill=INK, font=f)
    d.text((60, 640), 'AIRPORT DIAGRAM', fill=INK, font=font(fonts, 20))


def draw_approach(d, fonts):
    """The approach chart: a plan view with the final course and a profile below."""
    d.rectangle((40, 40, 983, 727), outline=INK, width=3)
    d.rectangle((60, 100, 963, 480), fill=TINT1, outline=INK, width=2)
    d.line((510, 470, 510, 120), fill=INK, width=4)
    d.polygon([(500, 200), (520, 200), (510, 170)], fill=INK)
    d.rectangle((60, 500, 963, 707), fill=TINT2, outline=INK, width=2)
    d.line((100, 540, 900, 680), fill=INK, width=4)
    d.text((60, 50), 'ILS OR LOC RWY 1L  KMCI', fill=INK, font=font(fonts, 28))


def picture(draw, fonts):
    img = Image.new('P', (1024, 768), PAPER)
    img.putpalette([c for rgb in PALETTE for c in rgb])
    draw(ImageDraw.Draw(img), fonts)
    return img


def chart_password(settings):
    for line in open(settings, encoding='utf-8'):
        if line.startswith('chart_password='):
            return line[len('chart_password='):].rstrip('\r\n')
    raise ValueError('no chart_password in ' + settings)


def with_crc_comment(path):
    """Gives the archive a four-byte comment that makes its whole-file CRC-32 register zero."""
    data = bytearray(open(path, 'rb').read())
    eocd = data.rfind(b'PK\x05\x06')
    if eocd < 0 or struct.unpack_from('<H', data, eocd + 20)[0] != 0 or eocd + 22 != len(data):
        raise ValueError(path + ': unexpected end of central directory')
    struct.pack_into('<H', data, eocd + 20, 4)
    data += crc_register(bytes(data))
    open(path, 'wb').write(data)


def make_archive(path, members, password):
    """members: name -> Pillow picture. Returns name -> the entry's time in the unit's seconds."""
    with tempfile.TemporaryDirectory() as tmp:
        stamp = ENTRY_TIME.replace(tzinfo=datetime.timezone.utc).timestamp()
        for name, img in members.items():
            p = os.path.join(tmp, name)
            img.save(p, 'BMP')
            os.utime(p, (stamp, stamp))
        if os.path.exists(path):
            os.remove(path)
        env = dict(os.environ, LC_ALL='C.UTF-8', TZ='UTC')
        subprocess.run(['bsdtar', '--format', 'zip', '--options', 'zip:encryption=aes256',
                        '--passphrase', password, '-cf', os.path.abspath(path)] + sorted(members),
                       cwd=tmp, env=env, check=True)
    with_crc_comment(path)
    times = {}
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            times[info.filename] = unit_secs(datetime.datetime(*info.date_time))
    return times


def index(times):
    """pv_tpc.dat: header, table directory, airports, chart lists, then the CRC register."""
    hdr = bytearray(256)
    struct.pack_into('<H', hdr, 4, CYCLE)
    struct.pack_into('<III', hdr, 6, packed_date(START), packed_date(END), packed_date(THIRD))
    hdr[18:21] = bytes((0xC8, 7, 8))
    hdr[21] = ord('e')
    hdr[24:36] = PART_NUMBER
    hdr[36:66] = text('DEMO RASTER CHARTS', 30)
    hdr[66:91] = text('NORTH AMERICA', 24) + b'\0'
    hdr[91:141] = text('PROCEDURE CHARTS FOR THE TRAINER', 49) + b'\0'
    hdr[149:189] = text('Plateview DEMO', 40)
    struct.pack_into('<I', hdr, 189, packed_date(GRACE))

    dir_ofst, dir_cnt, ent = 256, 4, 12
    apt_ofst = dir_ofst + dir_cnt * ent
    lists_ofst = apt_ofst + 10 * len(AIRPORTS)
    apts, lists = bytearray(), bytearray()
    for ident, code, arch, charts in AIRPORTS:
        apts += ident.encode() + code.encode() + struct.pack('<I', lists_ofst + len(lists))
        lists += struct.pack('<H', len(charts)) + arch.encode().ljust(12, b'\0')
        for n, (kind, pic, proc, title) in enumerate(charts):
            name = title.encode()
            rec = bytearray(28)
            rec[0], rec[1], rec[2] = n + 1, kind, 0
            rec[3:15] = pic.encode().ljust(12, b'\0')
            struct.pack_into('<I', rec, 15, times[arch][pic])
            rec[19:25] = proc.encode().ljust(6, b'\0')
            rec[25], rec[26], rec[27] = len(name), 0, 0
            lists += rec + name
    db = bytearray(hdr)
    struct.pack_into('<I', db, 0, dir_ofst)
    # The format version, the index's length before its CRC and its number of chart records:
    # a reader's check of the header takes a zero in the first two for no index.
    struct.pack_into('<H', db, 22, FORMAT_VERSION)
    struct.pack_into('<II', db, 141, len(hdr) + dir_cnt * ent + len(apts) + len(lists),
                     sum(len(charts) for _, _, _, charts in AIRPORTS))
    for ofst, cnt, size in ((dir_ofst, dir_cnt, ent), (apt_ofst, len(AIRPORTS), 10),
                            (lists_ofst, len(AIRPORTS), 14), (0, 0, 12)):
        db += struct.pack('<III', ofst, cnt, size)
    db += apts + lists
    return bytes(db) + crc_register(bytes(db))


def main(out, settings, fonts):
    password = chart_password(settings)
    charts_dir = os.path.join(out, 'pv_tpc', 'charts')
    os.makedirs(charts_dir, exist_ok=True)
    draws = {'KMCIAPT.BMP': draw_diagram, 'KMCII01L.BMP': draw_approach}
    times = {}
    for _, _, arch, charts in AIRPORTS:
        members = {pic: picture(draws[pic], fonts) for _, pic, _, _ in charts}
        times[arch] = make_archive(os.path.join(charts_dir, arch), members, password)
    with open(os.path.join(out, 'pv_tpc', 'pv_tpc.dat'), 'wb') as f:
        f.write(index(times))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
