#!/usr/bin/python3
"""Checks an aviation database file against its source, by the file format alone (FORMAT.md):
the whole file's CRC register ends at 0, and every source airport (the .src.tsv that adbgen
writes beside the file: the airports as read from the package) is found by its identifier through
the lead index and a binary search over the airport records, with its position within 128
semicircles, its elevation exact, its name, suffix, city and region equal to the folded source, and
its value T equal to 12 less the standard offset of its time zone as Python's zoneinfo gives it
(the smaller of the zone's January and July offsets in 2026, in whole hours toward zero, at most
+12; the longitude's nautical zone for a zone written "-").
With the synthetic model (demo_synth.json), the communication centres are checked against it too:
each boundary walked from its start gives the model's vertices in grid units, the box holds them,
the frequency list gives the model's codes, and the centre grid lists each centre in exactly the
cells its box touches.
Usage: adbgen_oracle.py <avtn_db.bin> <avtn_db.bin.src.tsv> [demo_synth.json]"""
import binascii
import json
import math
import struct
import sys
import unicodedata
import zoneinfo
from datetime import datetime

PREFIX = {}
PREFIX[(3, 0)] = 'A'
for i, c in enumerate([None, 'E', 'N', 'O', 'R', 'I']):
    PREFIX[(4, 2 + i)] = c
for i, c in enumerate('L STUMCDHBGKPY'):
    PREFIX[(5, 16 + i)] = c
for i, c in enumerate(list('VWFJZXQ1204367985-/,.&()+;\':') + ['\x03', None]):
    PREFIX[(9, 480 + i)] = c
ALPHABET = set(c for c in PREFIX.values() if c and c != '\x03')
LIG = {'ß': 'SS', 'Æ': 'AE', 'æ': 'AE', 'Œ': 'OE', 'œ': 'OE', 'Ø': 'O', 'ø': 'O', 'Ł': 'L', 'ł': 'L',
       'Đ': 'D', 'đ': 'D', 'Þ': 'TH', 'þ': 'TH', 'ı': 'I'}


def fold(text, limit):
    s = ''.join(LIG.get(ch, ch) for ch in unicodedata.normalize('NFD', text)
                if not unicodedata.category(ch).startswith('M'))
    s = ''.join(ch if ch in ALPHABET else ' ' for ch in s.upper())
    s = ' '.join(s.split())
    return s[:limit].rstrip()


class Db:
    def __init__(self, data):
        self.d = data
        n = self.u24(512 + 5)
        self.sec = {}
        for k in range(1, n + 1):
            e = 512 + 8 * (k - 1)
            self.sec[k] = (self.u24(e), data[e + 3] << 8 | data[e + 4], self.u24(e + 5))

    def u24(self, at):
        return self.d[at] | self.d[at + 1] << 8 | self.d[at + 2] << 16

    def rec(self, n, r):
        o, s, c = self.sec[n]
        assert r < c, (n, r, c)
        return self.d[o + r * s:o + (r + 1) * s]

    def text(self, ofst, bit, limit):
        if ofst == 0x7FFFF:
            return ''
        base = self.sec[4][0] + ofst
        pos = 7 - bit
        out = ''
        while len(out) < limit:
            for n in (3, 4, 5, 9):
                v = 0
                for k in range(n):
                    p = pos + k
                    v = v << 1 | (self.d[base + (p >> 3)] >> (7 - (p & 7))) & 1
                if (n, v) in PREFIX:
                    break
            else:
                return out
            pos += n
            c = PREFIX[(n, v)]
            if c is None:
                return out
            out += c
        return out

    def sixbit(self, field, k):
        bits = int.from_bytes(bytes(reversed(field)), 'big')
        total = len(field) * 8
        return ''.join(chr(((bits >> (total - 6 * (i + 1))) & 63) + 32) for i in range(k))

    def lead(self, t_sec):
        return [self.u24(self.sec[t_sec][0] + 3 * i) & 0x3FFFF for i in range(164)]


def id_code(c):
    if c == ' ':
        return 0
    if 'A' <= c <= 'Z':
        return ord(c) - 64
    if '0' <= c <= '9':
        return ord(c) - 48 + 32
    return ord(c) & 63


def key_of(ident):
    c = [id_code(x) for x in (ident + '      ')[:6]]
    return [c[5] << 4 & 255, (c[4] << 2 | c[5] >> 4) & 255, (c[2] << 6 | c[3]) & 255,
            (c[1] << 4 | c[2] >> 2) & 255, (c[0] << 2 | c[1] >> 4) & 255]


def rec_key(db, r, lead):
    b = db.rec(8, r)
    return [0, 0, b[8], b[9], lead]


def kcmp(a, b):
    for i in (4, 3, 2, 1, 0):
        if a[i] != b[i]:
            return -1 if a[i] < b[i] else 1
    return 0


def find_ident(db, lead_tbl, ident):
    """Every airport record whose key equals the identifier's: the lead group, a binary search."""
    k = key_of(ident)
    L = k[4]
    lo = lead_tbl[L - 4]
    if L < 4 or lo == 0x3FFFF:
        return []
    hi = next((e for e in lead_tbl[L - 3:] if e != 0x3FFFF), db.sec[8][2] - 1)
    while lo < hi:
        mid = (lo + hi) // 2
        if kcmp(k, rec_key(db, mid, L)) <= 0:
            hi = mid
        else:
            lo = mid + 1
    out = []
    r = hi
    while r < db.sec[8][2] and kcmp(rec_key(db, r, L), k) == 0:
        out.append(r)
        r += 1
    return out


def semi(deg):
    s = round(deg * 2 ** 31 / 180)
    return s - 2 ** 32 if s >= 2 ** 31 else s


def sext(v, n):
    return v - (1 << n) if v >> (n - 1) & 1 else v


def grid_unit(deg):
    return semi(deg) >> 14


def centre_faults(db, model):
    """Faults of the communication centres (sections 32, 33, 35, 38, 39) against the model."""
    bad = []
    cs = model.get('centres', [])
    if db.sec[35][2] != len(cs):
        return [f'{db.sec[35][2]} centres, the model has {len(cs)}']
    sizes = [struct.unpack_from('<H', db.d, db.sec[2][0] + 2 * k)[0] for k in range(db.sec[2][2])]
    fl_sz, sh_sz, lg_sz = sizes[62], sizes[63], sizes[64]
    b_lo, b_hi = db.sec[38][0], db.sec[38][0] + db.sec[38][2]
    want_cells = set()
    for i, cn in enumerate(cs):
        r = db.rec(35, i)
        w14 = struct.unpack_from('<I', r, 14)[0]
        west = struct.unpack_from('<h', r, 0)[0] * 4 + (w14 >> 24 & 3)
        south = struct.unpack_from('<h', r, 2)[0] * 2 + (w14 >> 26 & 1)
        east, north = struct.unpack_from('<h', r, 4)[0] * 4, struct.unpack_from('<h', r, 6)[0] * 2
        lat, lon = south, west + struct.unpack_from('<h', r, 8)[0]
        at, got = w14 & 0xFFFFFF, []
        for _ in range(1000):
            if not b_lo <= at < b_hi:
                bad.append(f'centre {i}: boundary leaves section 38')
                break
            f = db.d[at]
            if f >> 1 & 1:
                w = struct.unpack_from('<H', db.d, at + fl_sz)[0]
                dlon, dlat = sext((w & 0x1F) << 6 | f >> 2, 11), sext(w >> 5, 11)
                at += fl_sz + sh_sz
            else:
                w, w2 = struct.unpack_from('<HH', db.d, at + fl_sz)
                dlon, dlat = sext((w & 0xFFF) << 6 | f >> 2, 18), sext((w2 & 0x1FFF) << 4 | w >> 12, 17)
                at += fl_sz + lg_sz
            lat, lon = lat + dlat, lon + dlon
            got.append([lat, lon])
            if not f & 1:
                break
        want = [[grid_unit(la), grid_unit(lo)] for la, lo in cn['pts']]
        if got != want:
            bad.append(f'centre {i}: boundary {got} != {want}')
        lats, lons = [p[0] for p in want], [p[1] for p in want]
        if not (south == min(lats) and west == min(lons) and max(lats) <= north < max(lats) + 2 and
                max(lons) <= east < max(lons) + 4):
            bad.append(f'centre {i}: box {south},{west}..{north},{east} does not fit its boundary')
        k, codes = struct.unpack_from('<H', r, 12)[0] & 0x3FFF, []
        while k < db.sec[39][2] and len(codes) < 100:
            e = db.rec(39, k)
            codes.append(struct.unpack_from('<H', e, 0)[0] & 0xFFF)
            if not struct.unpack_from('<H', e, 2)[0] >> 15:
                break
            k += 1
        if codes != cn['freqs']:
            bad.append(f'centre {i}: frequency codes {codes} != {cn["freqs"]}')
        for row in range(south // 3643, north // 3643 + 1):
            for col in range(west // 3643, east // 3643 + 1):
                want_cells.add((row * 3643, col * 3643, i))
    got_cells = set()
    for g in range(db.sec[32][2]):
        r = db.rec(32, g)
        lo, la = struct.unpack_from('<hh', r, 0)
        lon = -131148 if lo == 32749 and r[4] & 3 == 0 else lo * 4 + (r[4] & 3)
        lat = -65574 if la == 32749 and not r[4] >> 2 & 1 else la * 2 + (r[4] >> 2 & 1)
        for c in range(6):
            w = struct.unpack_from('<I', r, 5 + 4 * c)[0]
            for n in range(w & 0xFFFF):
                item = struct.unpack_from('<H', db.rec(33, (w >> 16) + n), 0)[0]
                got_cells.add((lat, lon + 3643 * c, item))
    if got_cells != want_cells:
        bad.append(f'centre grid cells {sorted(got_cells ^ want_cells)} differ')
    return bad


def std_utc_hours(zone, lon):
    """The standard offset from UTC of a time zone in whole hours toward zero."""
    if zone == '-':
        return math.floor(lon / 15 + 0.5)
    zi = zoneinfo.ZoneInfo(zone)
    minutes = min(datetime(2026, m, 15, tzinfo=zi).utcoffset().total_seconds() / 60 for m in (1, 7))
    return int(minutes / 60)


def main():
    data = open(sys.argv[1], 'rb').read()
    bad = []
    if binascii.crc32(data) ^ 0xFFFFFFFF != 0:
        bad.append('the whole file\'s CRC register does not end at 0')
    db = Db(data)
    lead_tbl = db.lead(5)
    rows = [ln.rstrip('\n').split('\t') for ln in open(sys.argv[2], encoding='utf-8')][1:]
    for ident, country, lat, lon, elev, name, city, iso_region, _mv, zone, utc in rows:
        st = iso_region.split('-')[1] if '-' in iso_region else ''
        sfx = st if len(st) == 2 and st.isalnum() and st.isascii() and st.upper() == st else ''
        want_name = fold(name, 24 if sfx else 26)
        want_city = fold(city, 30)
        found = None
        for r in find_ident(db, lead_tbl, ident):
            b = db.rec(8, r)
            w4 = struct.unpack_from('<I', b, 4)[0]
            rgn = db.sixbit(db.rec(3, w4 >> 17 & 0x1FF)[:9], 12)
            if rgn[:2] == country:
                found = (r, b, w4, rgn)
        if not found:
            bad.append(f'{ident} ({country}) not found by identifier')
            continue
        r, b, w4, rgn = found
        la = (struct.unpack_from('<h', b, 2)[0] * 256 + b[4]) * 128
        lo = (struct.unpack_from('<h', b, 0)[0] * 512 + (w4 >> 8 & 0x1FF)) * 128
        dlo = (lo - semi(float(lon)) + 2 ** 31) % 2 ** 32 - 2 ** 31
        if abs(la - semi(float(lat))) > 128 or abs(dlo) > 128:
            bad.append(f'{ident}: position {la} {lo} far from {lat} {lon}')
        e = (struct.unpack_from('<H', b, 10)[0] & 0x7FFF) - 5000
        if e != (int(elev) if elev else 0):
            bad.append(f'{ident}: elevation {e}, source {elev!r}')
        w12, w16 = struct.unpack_from('<II', b, 12)
        want_utc = std_utc_hours(zone, float(lon))
        if int(utc) != want_utc:
            bad.append(f'{ident}: time zone {zone} listed as {utc} h, zoneinfo gives {want_utc} h')
        if w12 >> 24 & 31 != 12 - max(-19, min(12, want_utc)):
            bad.append(f'{ident}: value T {w12 >> 24 & 31} for UTC {want_utc:+d} h')
        got_city = db.text(w12 & 0x7FFFF, w12 >> 19 & 7, 30)
        got_name = db.text(w16 & 0x7FFFF, w16 >> 19 & 7, 26)
        got_sfx = ''
        if w16 >> 22 & 1:
            got_name, got_sfx = got_name[:-2], got_name[-2:]
        if (got_name, got_sfx, got_city) != (want_name, sfx, want_city):
            bad.append(f'{ident}: texts {(got_name, got_sfx, got_city)} != {(want_name, sfx, want_city)}')
    if len(sys.argv) > 3:
        bad += centre_faults(db, json.load(open(sys.argv[3], encoding='utf-8')))
    for m in bad[:40]:
        print(m)
    print(f'{len(rows)} source airports checked, {len(bad)} faults')
    sys.exit(1 if bad else 0)


main()
