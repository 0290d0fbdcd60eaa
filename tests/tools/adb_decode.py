#!/usr/bin/python3
"""Independent decoder of the aviation-database file avtn_db.bin.

Written from the file format document tools/adbgen/FORMAT.md alone (standard library only,
no code shared with the C++ dump tool); it prints the same text as adbdump so that the two can
be compared line by line.  Usage: adb_decode.py FILE.
Exit codes: 0 decoded, 1 the file cannot be read, 2 not a database or cut short.
"""
import binascii
import struct
import sys

ABSENT = 0xFFFFFF
NO_TEXT = 0x7FFFF
NO_ID = 0x3FFFF


class CutShort(Exception):
    pass


class NotDb(Exception):
    pass


class Db:
    def __init__(self, data):
        self.d = data
        self.sec = {}
        self.sizes = []
        self.ent_size = 8

    # Bytes past the end of the file read as 0.
    def u8(self, at):
        return self.d[at] if 0 <= at < len(self.d) else 0

    def u16(self, at):
        return self.u8(at) | self.u8(at + 1) << 8

    def u24(self, at):
        return self.u16(at) | self.u8(at + 2) << 16

    def u32(self, at):
        return self.u24(at) | self.u8(at + 3) << 24

    def i16(self, at):
        v = self.u16(at)
        return v - 0x10000 if v & 0x8000 else v

    def present(self, n):
        e = self.sec.get(n)
        return e is not None and e[0] != ABSENT and e[2] != 0

    def end(self, n):
        o, s, c = self.sec[n]
        return o + s * c

    def size_k(self, k):
        return self.sizes[k - 1] if 1 <= k <= len(self.sizes) else 0


def quote(s):
    out = '"'
    for ch in s:
        c = ord(ch)
        if 0x20 <= c <= 0x7E and ch not in '"\\':
            out += ch
        else:
            out += '\\x%02X' % c
    return out + '"'


def trim(s):
    s = s.split('\0', 1)[0]
    return s.rstrip(' _')


def sext(v, n):
    return v - (1 << n) if v & (1 << (n - 1)) else v


def bits(v, lo, n):
    return v >> lo & ((1 << n) - 1)


def codes6(db, last, k):
    """k 6-bit codes of a field read from its last byte backwards, most significant bit first."""
    stream = 0
    nbytes = (6 * k + 7) // 8
    for i in range(nbytes):
        stream = stream << 8 | (db.u8(last - i) if last - i >= 0 else 0)
    stream >>= nbytes * 8 - 6 * k
    return [(stream >> (6 * (k - 1 - i))) & 0x3F for i in range(k)]


def id6_char(c):
    if c == 0:
        return ' '
    if 1 <= c <= 26:
        return chr(ord('A') + c - 1)
    if 32 <= c <= 41:
        return chr(ord('0') + c - 32)
    return chr(c)


def id6(db, last, k):
    return ''.join(id6_char(c) for c in codes6(db, last, k))


def sixbit(db, last, k):
    return ''.join(chr(c + 32) for c in codes6(db, last, k))


GROUPS = (
    (3, 0, 'A'),
    (4, 2, '\0ENORI'),
    (5, 16, 'L STUMCDHBGKPY'),
    (9, 480, "VWFJZXQ1204367985-/,.&()+;':\x03\0"),
)


def prefix_text(db, at, start_bit, limit):
    """The prefix-coded text from bit start_bit (7 = most significant) of byte at; (text, cut)."""
    pos = at * 8 + (7 - start_bit)
    total = len(db.d) * 8
    out = ''
    while len(out) < limit:
        for n, first, chars in GROUPS:
            if pos + n > total:
                return out, True
            v = 0
            for b in range(pos, pos + n):
                v = v << 1 | (db.d[b // 8] >> (7 - b % 8) & 1)
            if first <= v < first + len(chars):
                pos += n
                ch = chars[v - first]
                if ch == '\0':
                    return out, False
                out += ch
                break
        else:
            return out, False
    return out, False


def posn(lat, lon):
    return 'lat=%d (%.7f) lon=%d (%.7f)' % (lat, lat * 180.0 / 2147483648.0, lon, lon * 180.0 / 2147483648.0)


def text_field(db, label, ofst, sb, limit, suffix):
    if ofst == NO_TEXT:
        return ' %s=none' % label
    s = ' %s=@0x%05X/%d' % (label, ofst, sb)
    if not db.present(4):
        return s + ' (no text pool)'
    t, cut = prefix_text(db, db.sec[4][0] + ofst, sb, limit)
    if suffix and len(t) >= 2:
        s += ' %s suffix=%s' % (quote(t[:-2]), quote(t[-2:]))
    else:
        s += ' %s' % quote(t)
    if cut:
        s += ' (file ends)'
    return s


def lead_byte(db, li, r):
    if not db.present(li):
        return 4
    o = db.sec[li][0]
    for i in range(163, -1, -1):
        at = o + 3 * i
        if at + 3 > db.end(li):
            continue
        if (db.u16(at) | (db.u8(at + 2) & 3) << 16) <= r:
            return i + 4
    return 4


def key_line(key):
    """key: bytes 0..4 of the identifier key."""
    stream = key[4] << 32 | key[3] << 24 | key[2] << 16 | key[1] << 8 | key[0]
    ident = ''.join(id6_char(stream >> (34 - 6 * i) & 0x3F) for i in range(6))
    return '    ident=%s key=%02X%02X%02X%02X%02X' % (quote(trim(ident)), key[4], key[3], key[2], key[1], key[0])


def rec_posn(db, at):
    lat = (db.i16(at + 2) * 256 + db.u8(at + 4)) * 128
    lon = (db.i16(at) * 512 + (db.u16(at + 5) & 0x1FF)) * 128
    rgn = bits(db.u32(at + 4), 17, 9)
    s = '    ' + posn(lat, lon) + ' region=%d' % rgn
    if db.present(3):
        o, size, count = db.sec[3]
        if rgn < count and size >= 9:
            s += ' ' + quote(sixbit(db, o + rgn * size + 8, 2))
    return [s]


def dec_region(db, at, r, size):
    if size < 9:
        return []
    t = sixbit(db, at + 8, 12)
    return ['    code=%s name=%s' % (quote(t[:2]), quote(t[2:]))]


def dec_lead(db, at, r, size):
    out = []
    per = size // 3
    for j in range(per):
        v = db.u16(at + 3 * j) | (db.u8(at + 3 * j + 2) & 3) << 16
        out.append('    lead=%d first=%s' % (r * per + j + 4, 'none' if v == NO_ID else str(v)))
    return out


def dec_apt(db, at, r, size):
    if size < 24:
        return []
    key = [0, 0, db.u8(at + 8), db.u8(at + 9), lead_byte(db, 5, r)]
    w4, e10, w12, w16, w20 = db.u32(at + 4), db.u16(at + 10), db.u32(at + 12), db.u32(at + 16), db.u16(at + 20)
    out = [key_line(key) + ' id=%d' % (1000 + r)]
    out += rec_posn(db, at)
    out.append('    type=%d nav=%d a=%d elev_ft=%d detail=%d' % (
        bits(w4, 26, 3), bits(w4, 29, 1), bits(w4, 30, 2), (e10 & 0x7FFF) - 5000, e10 >> 15))
    out.append('   ' + text_field(db, 'name', bits(w16, 0, 19), bits(w16, 19, 3), 26, bits(w16, 22, 1)))
    out.append('   ' + text_field(db, 'city', bits(w12, 0, 19), bits(w12, 19, 3), 30, False))
    out.append('    e2=%d e1=%d t=%d b=%d c=%d d=%d v=%d w=%d' % (
        bits(w12, 22, 1), bits(w12, 23, 1), bits(w12, 24, 5), bits(w12, 30, 2), bits(w16, 23, 1),
        bits(w16, 24, 1), bits(w20, 0, 13), bits(w20, 13, 3)))
    if not e10 >> 15:
        out.append('    longest_rwy_hft=%d surface=%d' % (db.u8(at + 22), db.u8(at + 23) & 0xF))
    if size >= 28:
        out.append('    assoc=%d' % (db.u16(at + 25) | (db.u8(at + 27) & 3) << 16))
    if e10 >> 15:
        out.append('    detail_ofst=0x%06X' % (bits(w16, 25, 7) << 16 | db.u16(at + 22)))
        out += apt_detail(db, 1000 + r, at)
    return out



# ---- airport detail blocks ----

MAX_WALK = 4096
LEG_NAMES = ('AF', 'CA', 'CD', 'CF', 'CI', 'CR', 'DF', 'FA', 'FC', 'FD', 'FM', 'HA',
             'HF', 'HM', 'IF', 'PI', 'RF', 'TF', 'VA', 'VD', 'VI', 'VM', 'VR')


def cls_base(db, cls):
    b = 1000
    for n in (8, 16, 20, 26)[:min(cls, 4)]:
        if db.present(n):
            b += db.sec[n][2]
    return b


class Apt:
    def __init__(self, db, apt_id, lat, lon, lim):
        self.db, self.id, self.lat, self.lon, self.lim = db, apt_id, lat, lon, lim


def entry_line(a, what, j, at, n, ind):
    return '%s%s %d @0x%06X%s' % (' ' * ind, what, j, at, hexs(a.db, at, n))


def in_list(a, out, what, j, e, n, ind):
    if e + n <= a.lim and n > 0:
        return True
    out.append('%s%s %d outside the list' % (' ' * ind, what, j))
    return False


def pt_posn(a, at):
    db = a.db
    b4 = db.u8(at + 4)
    lat = ((a.lat >> 7) - (db.i16(at + 2) * 16 + (b4 & 0xF))) * 128
    lon = ((a.lon >> 7) - (db.i16(at) * 16 + (b4 >> 4))) * 128
    return ' ' + posn(lat, lon)


def q_id6(db, last, k):
    return quote(trim(id6(db, last, k)))


def runways(a, e, out):
    db = a.db
    for j in range(MAX_WALK):
        b2, f5 = db.u8(e + 2), db.u16(e + 5)
        n = db.size_k(2) + (db.size_k(3) if f5 >> 2 & 1 else 0) + (db.size_k(4) if f5 >> 3 & 1 else 0) + \
            (db.size_k(5) if f5 >> 4 & 1 else 0)
        if not in_list(a, out, 'runway', j, e, n, 4):
            return
        out.append(entry_line(a, 'runway', j, e, n, 4))
        b3 = db.u8(e + 3)
        out.append('      len_ft=%d surface=%d lighting=%d near=%d suffix=%d bearing=%d r0=%d r1=%d width_ft=%d' % (
            db.u16(e), b2 & 0xF, b2 >> 4 & 7, b3 & 0x1F, b3 >> 5, db.u8(e + 4), f5 & 1, f5 >> 1 & 1, f5 >> 5))
        o = e + db.size_k(2)
        if f5 >> 2 & 1:
            out.append('      far_end=%d' % (db.u8(o) & 0x1F))
            o += db.size_k(3)
        if f5 >> 3 & 1:
            w8 = db.u16(o + 8)
            s = '      ends near_dlon=%d near_dlat=%d far_dlon=%d far_dlat=%d near_elev_ft=%d far_elev_ft=%d' % (
                db.i16(o), db.i16(o + 2), db.i16(o + 4), db.i16(o + 6), sext(w8 & 0xFFF, 12),
                sext(w8 >> 12 | db.u8(o + 10) << 4, 12))
            if db.size_k(4) > 10:
                x = db.u16(o + 11)
                s += ' x=%d x_neg=%d x_add=%d' % (x & 0x3FFF, x >> 15, db.u8(o + 13))
            out.append(s)
        if not b2 >> 7:
            return
        e += n


def freq_ext_len(db, x):
    fl = db.u8(x)
    kind = fl >> 1 & 3
    n = db.size_k(9) + (db.size_k(10) if fl & 1 else 0) + (db.size_k(11) if kind else 0) + \
        (db.size_k(11) if kind == 3 else 0) + (db.size_k(12) if fl >> 3 & 1 else 0)
    if fl >> 4 & 1:
        n += db.size_k(13) + db.u8(x + n)
    return n


def alt_ext(label, v):
    return ' %s=%d hundreds=%d' % (label, (v & 0x7FFF) - 5000, v >> 15)


def freqs(a, e, out):
    db = a.db
    for j in range(MAX_WALK):
        w0, b2, b3 = db.u16(e), db.u8(e + 2), db.u8(e + 3)
        n = db.size_k(8) + (freq_ext_len(db, e + db.size_k(8)) if b2 >> 7 else 0)
        if not in_list(a, out, 'freq', j, e, n, 4):
            return
        out.append(entry_line(a, 'freq', j, e, n, 4))
        out.append('      khz=%d type=%d f1=%d pcl=%d ext=%d f2=%d f3=%d f4=%d' % (
            freq_khz(w0 & 0xFFF), b2 & 0x3F, w0 >> 14 & 1, b2 >> 6 & 1, b2 >> 7, b3 & 7, b3 >> 3 & 7, b3 >> 6 & 1))
        if b2 >> 7:
            x = e + db.size_k(8)
            fl = db.u8(x)
            kind = fl >> 1 & 3
            s = '      ext flags=0x%02X f5=%d' % (fl, fl >> 5 & 3)
            o = x + db.size_k(9)
            if fl & 1:
                b = db.u8(o + 2)
                s += ' sector=%d,%d' % (db.u8(o) | (b & 1) << 8, db.u8(o + 1) | (b >> 1 & 1) << 8)
                o += db.size_k(10)
            if kind:
                s += alt_ext('alt1_ft', db.u16(o))
                o += db.size_k(11)
                if kind == 3:
                    s += alt_ext('alt2_ft', db.u16(o))
                    o += db.size_k(11)
            if fl >> 3 & 1:
                s += ' ident=%s' % q_id6(db, o + 2, 4)
                o += db.size_k(12)
            if fl >> 4 & 1:
                t, cut = prefix_text(db, o + db.size_k(13), 0, 60)  # from bit 0
                s += ' text_bytes=%d text=%s%s' % (db.u8(o), quote(t), ' (file ends)' if cut else '')
            out.append(s)
        if not w0 >> 15:
            return
        e += n


def points(a, e, out):
    db = a.db
    for j in range(MAX_WALK):
        if not in_list(a, out, 'point', j, e, db.size_k(18), 4):
            return
        out.append(entry_line(a, 'point', j, e, db.size_k(18), 4))
        out.append('      ident=%s%s' % (q_id6(db, e + 8, 5), pt_posn(a, e)))
        if not db.u8(e + 5) & 1:
            return
        e += db.size_k(18)


def ndbs(a, e, out):
    db = a.db
    for j in range(MAX_WALK):
        if not in_list(a, out, 'ndb', j, e, db.size_k(19), 4):
            return
        out.append(entry_line(a, 'ndb', j, e, db.size_k(19), 4))
        w8 = db.u16(e + 8)
        out.append('      ident=%s freq=%d class=%d%s' % (q_id6(db, e + 7, 3), w8 & 0x7FFF, db.u8(e + 10) & 3,
                                                       pt_posn(a, e)))
        if not w8 >> 15:
            return
        e += db.size_k(19)


def localizers(a, e, out):
    db = a.db
    for j in range(MAX_WALK):
        w10 = db.u16(e + 10)
        n = db.size_k(6) + (db.size_k(7) if w10 >> 9 & 1 else 0)
        if not in_list(a, out, 'localizer', j, e, n, 4):
            return
        out.append(entry_line(a, 'localizer', j, e, n, 4))
        b9 = db.u8(e + 9)
        s = '      ident=%s khz=%d l1=%d l2=%d magvar_half_deg=%d gs=%d course_tenths=%d' % (
            q_id6(db, e + 7, 4), 108000 + 50 * db.u8(e + 8), b9 & 0x7F, b9 >> 7, sext(w10 & 0x1FF, 9), w10 >> 9 & 1,
            w10 >> 12 | db.u8(e + 12) << 4)
        if db.size_k(6) > 13:
            s += ' angle_a=%d' % (db.u8(e + 13) >> 5 | db.u8(e + 14) << 3)
        out.append(s + pt_posn(a, e))
        if w10 >> 9 & 1:
            g = e + db.size_k(6)
            out.append('      glideslope gpa_hundredths=%d%s' % (db.u16(g + 5), pt_posn(a, g)))
        if not w10 >> 10 & 1:
            return
        e += n


def s16(v):
    return v - 0x10000 if v & 0x8000 else v


def alt_leg(label, v):
    val, h = v & 0x7FFF, v >> 15
    return ' %s=%d h=%d' % (label, val * 100 if h else val - 1000, h)


class LegPart:
    """The type part of a stored leg and the fix extensions behind it."""

    def __init__(self, a, t, x):
        self.a, self.t, self.x = a, t, x

    def T(self, i):
        return self.a.db.u8(self.t + i)

    def T16(self, i):
        return self.a.db.u16(self.t + i)

    def fix(self, ci, di, long_form, h):
        db = self.a.db
        cls, d = self.T(ci) >> 4, self.T(di)
        if cls > 3:
            return cls << 26 | d << 18 | (self.a.id & 0x3FFFF)
        if long_form:
            idx = d | db.u8(self.x) << 8 | h << 16
            self.x += db.size_k(54)
        else:
            idx = d | (db.u16(self.x) & 0x3FF) << 8
            self.x += db.size_k(52)
        return cls_base(db, cls) + idx


def leg(a, n, e, out):
    """Decodes the leg at e; (next offset, another leg follows, the walk goes on)."""
    db = a.db
    h0 = db.u8(e)
    typ = h0 & 0x1F
    if typ > 22:
        out.append(entry_line(a, 'leg', n, e, db.size_k(27), 8))
        out.append('          type=%d (no leg) ends the walk' % typ)
        return e, False, False
    r = LegPart(a, e + db.size_k(27), e + db.size_k(27) + db.size_k(29 + typ))
    fix = 0x2C040000 | ((a.id >> 16) & 3) << 16 | 0xFFFF
    has_cstr, cstr = True, (r.T(0) & 1) != 0
    kind, role = 0, r.T(0) >> 1 & 7
    f = ''
    name = LEG_NAMES[typ]
    if name == 'AF':
        fix = r.fix(0, 1, False, 0)
        f += ' navaid=0x%X' % r.fix(2, 3, False, 0)
        f += ' dist=%d' % (r.T16(4) & 0x3FFF)
        kind = r.T16(4) >> 14
        f += ' angle1=%d angle2=%d' % (s16(r.T16(6)), s16(r.T16(8)))
    elif name in ('CA', 'VA'):
        role = 0
        f += ' course=%d' % s16(r.T16(0))
        has_cstr, kind = False, 1
        f += alt_leg('alt', r.T16(2))
    elif name in ('CD', 'VD'):
        f += ' navaid=0x%X' % r.fix(0, 1, False, 0)
        f += ' course=%d dme=%d' % (s16(r.T16(2)), r.T16(4) & 0x3FFF)
        kind = r.T16(4) >> 14
    elif name in ('CF', 'FC', 'PI'):
        fix = r.fix(0, 1, False, 0)
        f += ' course=%d dist=%d' % (s16(r.T16(2)), r.T16(4) & 0x3FFF)
        kind = r.T16(4) >> 14
    elif name in ('CI', 'VI', 'VM'):
        role = 0
        f += ' course=%d' % s16(r.T16(0))
        cstr = (r.T(2) >> 2 & 1) != 0
        kind = r.T(2) & 3
    elif name in ('CR', 'VR'):
        f += ' navaid=0x%X' % r.fix(0, 1, True, r.T(6) >> 2 & 3)
        f += ' course=%d radial=%d' % (s16(r.T16(2)), s16(r.T16(4)))
        kind = r.T(6) & 3
    elif name in ('DF', 'IF', 'TF'):
        fix = r.fix(0, 1, True, r.T(2) >> 2 & 3)
        kind = r.T(2) & 3
    elif name == 'FA':
        fix = r.fix(0, 1, False, 0)
        f += ' course=%d' % s16(r.T16(2))
        has_cstr, kind = False, 1
        f += alt_leg('alt', r.T16(4))
    elif name == 'FD':
        fix = r.fix(0, 1, False, 0)
        f += ' navaid=0x%X' % r.fix(2, 3, False, 0)
        f += ' course=%d dme=%d' % (s16(r.T16(6)), r.T16(4) & 0x3FFF)
        kind = r.T16(4) >> 14
    elif name == 'FM':
        fix = r.fix(0, 1, True, r.T(4) >> 2 & 3)
        f += ' course=%d' % s16(r.T16(2))
        kind = r.T(4) & 3
    elif name == 'HA':
        fix = r.fix(0, 1, True, r.T16(6) >> 14)
        f += ' course=%d length=%d time=%d' % (s16(r.T16(2)), r.T16(6) & 0x3FFF, r.T(0) & 1)
        has_cstr, kind = False, 1
        f += alt_leg('alt', r.T16(4))
    elif name in ('HF', 'HM'):
        fix = r.fix(0, 1, True, r.T(6) >> 1 & 3)
        f += ' course=%d length=%d time=%d' % (s16(r.T16(2)), r.T16(4) & 0x3FFF, r.T(6) & 1)
        kind = r.T16(4) >> 14
    elif name == 'RF':
        fix = r.fix(0, 1, False, 0)
        f += ' centre=0x%X' % r.fix(2, 3, False, 0)
        rad = r.T16(4) & 0x3FFF
        if db.size_k(45) > 10:
            f += ' radius_thousandths=%d' % (rad * 100 + (r.T(10) & 0x7F))
        else:
            f += ' radius_tenths=%d' % rad
        f += ' angle1=%d angle2=%d' % (s16(r.T16(6)), s16(r.T16(8)))
        kind = r.T16(4) >> 14
    p = r.x
    alts = ''
    if has_cstr:
        if cstr:
            alts += alt_leg('alt1', db.u16(p))
            p += db.size_k(53)
            if kind == 3:
                alts += alt_leg('alt2', db.u16(p))
                p += db.size_k(53)
        else:
            kind = 4
    opt = ''
    if h0 >> 6 & 1:
        o0 = db.u8(p)
        opt = ' turn=%d o0=%d' % (o0 >> 1 & 3, o0 & 1)
        if o0 >> 3 & 1:
            opt += alt_leg('opt_alt', db.u16(p + 1))
        p += db.size_k(28)
    if p > a.lim or p == e:
        out.append('        leg %d outside the list' % n)
        return p, False, False
    out.append(entry_line(a, 'leg', n, e, p - e, 8))
    out.append('          type=%s h5=%d more=%d role=%d kind=%d fix=0x%X%s%s%s' % (
        name, h0 >> 5 & 1, h0 >> 7, role, kind, fix, f, alts, opt))
    return p, bool(h0 >> 7), True


def proc_name(db, idx):
    if idx == 0xFFFF or not db.present(12):
        return quote('')
    o, size, count = db.sec[12]
    if idx >= count or size < 4:
        return quote('')
    return quote(trim(id6(db, o + idx * size + 3, 5)))


def segments(a, e, hsize, out):
    """Walks segments from e; (offset after them, True when the walk went to its end)."""
    db = a.db
    for k in range(MAX_WALK):
        if not in_list(a, out, 'segment', k, e, hsize, 6):
            return e, False
        b0 = db.u8(e)
        out.append(entry_line(a, 'segment', k, e, hsize, 6))
        out.append('        kind=%d name=%s' % (b0 >> 1 & 3, proc_name(db, db.u16(e + 1))))
        e += hsize
        more = True
        n = 0
        while more and n < MAX_WALK:
            if not in_list(a, out, 'leg', n, e, db.size_k(27), 8):
                return e, False
            e, more, ok = leg(a, n, e, out)
            if not ok:
                return e, False
            n += 1
        if not b0 & 1:
            return e, True
    return e, False


def approaches(a, e, out):
    db = a.db
    for j in range(MAX_WALK):
        b0, b3 = db.u8(e), db.u8(e + 3)
        rc = b3 & 0xF
        hl = db.size_k(20) + (db.size_k(21) if rc <= 3 else 0)
        if not in_list(a, out, 'approach', j, e, hl, 4):
            return
        out.append(entry_line(a, 'approach', j, e, hl, 4))
        w5, b4 = db.u32(e + 5), db.u8(e + 4)
        ref = NO_ID
        if rc <= 3:
            ref = cls_base(db, rc) + (b4 | db.u8(e + db.size_k(20)) << 8 | bits(w5, 10, 2) << 16)
        elif rc != 9:
            ref = rc << 26 | b4 << 18 | (a.id & 0x3FFFF)
        s = '      name=%s kind=%d f6=%d f7=%d f3=%d f12=%d ref_cls=%d ref=0x%X vpa=%d' % (
            proc_name(db, db.u16(e + 1)), b0 >> 1 & 0x1F, b0 >> 6 & 1, b0 >> 7, b3 >> 7, bits(w5, 12, 1), rc, ref,
            bits(w5, 0, 10))
        if db.size_k(20) >= 8:
            s += ' fas=%d' % db.u8(e + 7)
        if db.size_k(20) >= 13:
            b8, w9 = db.u8(e + 8), db.u32(e + 9)
            s += ' levels=%d,%d,%d,%d values=%d,%d,%d,%d' % (b8 & 0xF, b8 >> 4, w9 & 0xF, w9 >> 4 & 0xF,
                                                            bits(w9, 8, 6), bits(w9, 14, 6), bits(w9, 20, 6),
                                                            bits(w9, 26, 6))
        out.append(s)
        e, ok = segments(a, e + hl, db.size_k(22), out)
        if not ok or not b0 & 1:
            return


def procs(a, e, what, hsize, out):
    db = a.db
    for j in range(MAX_WALK):
        if not in_list(a, out, what, j, e, hsize, 4):
            return
        b0 = db.u8(e)
        out.append(entry_line(a, what, j, e, hsize, 4))
        out.append('      name=%s' % quote(trim(id6(db, e + 4, 6))))
        e, ok = segments(a, e + hsize, db.size_k(26), out)
        if not ok or not b0 & 1:
            return


def crc32q(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = crc >> 1 ^ 0xD5828281 if crc & 1 else crc >> 1
    return crc


def fas_letter(v):
    if v == 0:
        return ' '
    if v <= 26:
        return chr(ord('A') + v - 1)
    return chr(v)


def fas(a, e, out):
    db = a.db
    for j in range(MAX_WALK):
        if not in_list(a, out, 'fas', j, e, db.size_k(72), 4):
            return
        out.append(entry_line(a, 'fas', j, e, db.size_k(72), 4))
        comp = crc32q(bytes(db.u8(e + i) for i in range(36)))
        stored = db.u32(e + 36)
        out.append('      crc=0x%08X stored=0x%08X valid=%d' % (comp, stored, comp == stored))
        if comp == stored:
            apt = ''.join(fas_letter(db.u8(e + i)) for i in (4, 3, 2, 1))
            rpi = ''.join(chr(db.u8(e + i)) for i in (11, 10, 9, 8))
            b5 = db.u8(e + 5)
            out.append('      op=%d provider=%d airport=%s runway=%d letter=%d apd=%d route=%s rpds=%d rpi=%s' % (
                db.u8(e) & 0xF, db.u8(e) >> 4, quote(apt), b5 & 0x3F, b5 >> 6, db.u8(e + 6) & 7,
                quote(fas_letter(db.u16(e + 5) >> 11)), db.u8(e + 7), quote(rpi)))
            out.append('      ltp_lat=%d ltp_lon=%d ltp_hgt=%d fpap_dlat=%d fpap_dlon=%d tch=%d gpa=%d cw=%d dlo=%d'
                       ' hal=%d val=%d n17=%d' % (
                           struct.unpack('<i', struct.pack('<I', db.u32(e + 12)))[0],
                           struct.unpack('<i', struct.pack('<I', db.u32(e + 16)))[0], db.u16(e + 20),
                           sext(db.u24(e + 22), 24), sext(db.u24(e + 25), 24), db.u16(e + 28), db.u16(e + 30),
                           db.u8(e + 32), db.u8(e + 33), db.u8(e + 34), db.u8(e + 35),
                           db.u16(e + 40) | (db.u16(e + 42) & 1) << 16))
        if not db.u8(e + 42) >> 1 & 1:
            return
        e += db.size_k(72)


def apt_detail(db, apt_id, at):
    out = []
    w16 = db.u32(at + 16)
    dofs = bits(w16, 25, 7) << 16 | db.u16(at + 22)
    if not db.present(11):
        return ['    detail: no section 11']
    o11, size11, _ = db.sec[11]
    blk, end11 = o11 + dofs, db.end(11)
    if blk + size11 > end11:
        return ['    detail @0x%06X outside section 11' % blk]
    flags = db.u16(blk)
    out.append('    detail @0x%06X flags=0x%04X' % (blk, flags))
    nset = bin(flags).count('1')
    lat = (db.i16(at + 2) * 256 + db.u8(at + 4)) * 128
    lon = (db.i16(at) * 512 + (db.u16(at + 5) & 0x1FF)) * 128
    a = Apt(db, apt_id, lat, lon, end11)
    start = blk + size11 + nset * db.size_k(1)
    slot = 0
    for b in range(16):
        if not flags >> b & 1:
            continue
        n = db.u16(blk + size11 + slot * db.size_k(1))
        slot += 1
        out.append('    list %d @0x%06X bytes=%d' % (b, start, n))
        a.lim = min(start + n, end11)
        if b == 0:
            runways(a, start, out)
        elif b == 1:
            freqs(a, start, out)
        elif b == 2:
            points(a, start, out)
        elif b == 3:
            ndbs(a, start, out)
        elif b == 4:
            localizers(a, start, out)
        elif b == 6:
            approaches(a, start, out)
        elif b == 7:
            procs(a, start, 'arrival', db.size_k(23), out)
        elif b == 8:
            procs(a, start, 'departure', db.size_k(25), out)
        elif b == 9:
            fas(a, start, out)
        start += n
    return out

def dec_int(db, at, r, size):
    if size < 11:
        return []
    b8 = db.u8(at + 8)
    key = [0, b8 & 0xFC, db.u8(at + 9), db.u8(at + 10), lead_byte(db, 13, r)]
    out = [key_line(key) + ' nav=%d' % (b8 >> 1 & 1)]
    out += rec_posn(db, at)
    if size >= 13:
        out.append('    assoc=%d' % (db.u16(at + 11) | bits(db.u32(at + 4), 26, 2) << 16))
    return out


def dec_ndb(db, at, r, size):
    if size < 18:
        return []
    key = [0, 0, db.u8(at + 8), db.u8(at + 9), lead_byte(db, 17, r)]
    w4, f10, w12, n15, w16 = db.u32(at + 4), db.u16(at + 10), db.u32(at + 12), db.u24(at + 15), db.u32(at + 16)
    out = [key_line(key) + ' freq=%d class=%d nav=%d n=%d' % (
        f10 & 0x7FFF, bits(w12, 22, 2), bits(w16, 14, 1), bits(w16, 15, 1))]
    out += rec_posn(db, at)
    out.append('   ' + text_field(db, 'name', bits(n15, 0, 19), bits(n15, 19, 3), 26, f10 >> 15))
    out.append('   ' + text_field(db, 'city', bits(w12, 0, 19), bits(w12, 19, 3), 30, False))
    if size >= 20:
        out.append('    assoc=%d' % (db.u16(at + 18) | bits(w4, 26, 2) << 16))
    return out


def dec_vor(db, at, r, size):
    if size < 20:
        return []
    key = [0, 0, db.u8(at + 8), db.u8(at + 9), lead_byte(db, 23, r)]
    w4, w10, w14, fc = db.u32(at + 4), db.u32(at + 10), db.u32(at + 14), db.u8(at + 13)
    s = key_line(key) + (' freq=none' if fc == 255 else ' freq_khz=%d' % (108000 + 50 * fc))
    s += ' class=%d type=%d v1=%d v2=%d nav=%d' % (
        bits(w4, 27, 2), bits(w4, 29, 3), bits(w4, 26, 1), bits(w14, 22, 1), bits(w10, 23, 1))
    out = [s] + rec_posn(db, at)
    out.append('    decl_half_deg=%d elev_ft=%d' % (sext(bits(w14, 23, 9), 9), (db.u16(at + 18) & 0x7FFF) - 5000))
    out.append('   ' + text_field(db, 'name', bits(w14, 0, 19), bits(w14, 19, 3), 26, bits(w10, 22, 1)))
    out.append('   ' + text_field(db, 'city', bits(w10, 0, 19), bits(w10, 19, 3), 30, False))
    if size >= 23:
        out.append('    assoc=%d' % (db.u16(at + 20) | (db.u8(at + 22) & 3) << 16))
    return out


def dec_label(db, at, r, size):
    t = ''
    for i in range(size):
        c = db.u8(at + i)
        if c == 0:
            break
        t += chr(c)
    return ['    text=%s' % quote(t)]


def dec_proc_name(db, at, r, size):
    if size < 4:
        return []
    return ['    name=%s' % quote(trim(id6(db, at + 3, 5)))]


def freq_khz(code):
    return 108000 + 10 * code + (5 if code % 5 else 0)


def freq_run(db, fsec, e, ext, ext2, site2):
    out = []
    if not db.present(fsec):
        return out
    o, size, _ = db.sec[fsec]
    end = db.end(fsec)
    for k in range(4096):
        if e < o or e + 2 > end or size < 2:
            out.append('    freq %d outside section %d' % (k, fsec))
            return out
        v = db.u16(e)
        s = '    freq %d @0x%06X khz=%d' % (k, e, freq_khz(v & 0xFFF))
        nx = e + size
        if v >> 14 & 1:
            fl = db.u8(nx)
            if site2:
                s += ' e0=%d e1=%d' % (fl & 1, fl >> 1 & 3)
                if fl >> 3 & 1:
                    s += ' ident=%s' % quote(trim(id6(db, nx + ext + 2, 4)))
                    nx += ext2
            else:
                s += ' g1=%d g2=%d' % (fl & 1, fl >> 1 & 3)
            nx += ext
        out.append(s)
        if not v >> 15:
            return out
        e = nx
    return out


def dec_site2(db, at, r, size):
    if size < 9:
        return []
    b8 = db.u8(at + 8)
    eo = db.u16(at + 4) | (b8 >> 6 & 3) << 16
    no = db.u16(at + 6) | (b8 & 7) << 16
    out = ['    lat16=%d lon16=%d' % (sext(db.u16(at + 2) & 0x7FFF, 15), db.i16(at)) +
           text_field(db, 'name', no, b8 >> 3 & 7, 30, False)]
    if eo == NO_ID:
        return out + ['    freqs=none']
    base = db.sec[31][0] + eo if db.present(31) else 0
    return out + freq_run(db, 31, base, db.size_k(58), db.size_k(59), True)


def dec_site_name(db, at, r, size):
    if size < 19:
        return []
    b18 = db.u8(at + 18)
    return ['   ' + text_field(db, 'name', db.u16(at + 10) | (b18 & 7) << 16, b18 >> 3 & 7, 30, False)]


def dec_site(db, at, r, size):
    if size < 6:
        return []
    first = db.u16(at + 4) & 0x7FFF
    out = ['    lat16=%d lon16=%d first_freq=%d' % (db.i16(at + 2), db.i16(at), first)]
    if not db.present(37):
        return out
    o, fsize, _ = db.sec[37]
    e, end = o, db.end(37)
    for _n in range(first):
        if e + 2 > end or fsize == 0:
            break
        e += fsize + (db.size_k(69) if db.u16(e) >> 14 & 1 else 0)
    return out + freq_run(db, 37, e, db.size_k(69), 0, False)


def dec_navaid_freq(db, at, r, size):
    if size < 6:
        return []
    return ['    wpt=%d freq=%d kind=%d' % (db.u16(at) | (db.u8(at + 2) & 3) << 16, bits(db.u32(at + 2), 7, 17),
                                            db.u8(at + 5))]


MAX_OUTLINE = 65536


def corner(db, label, at):
    w, b = db.u16(at + 4), db.u8(at + 6)
    lon = db.i16(at) * 64 + ((b & 7) << 3 | w >> 13)
    lat = db.i16(at + 2) * 32 + (b >> 3)
    return ' %s=%d,%d' % (label, lat, lon)


def outline(db, at):
    """The airspace outline at region offset at, one line per entry."""
    out = []
    if db.present(52):
        lo, hi = db.sec[52][0], db.end(52)
    arc_pts = 0
    for _n in range(MAX_OUTLINE):
        if not db.present(52) or at < lo or at + db.size_k(60) > hi:
            return out + ['      outline leaves section 52']
        fl = db.u8(at)
        short = fl >> 1 & 1
        n = db.size_k(60) + (db.size_k(61) if short else db.size_k(62))
        if at + n > hi or n == 0:
            return out + ['      outline leaves section 52']
        w = db.u16(at + db.size_k(60))
        if short:
            dlon = sext((w & 0x1F) << 6 | fl >> 2, 11)
            dlat = sext(w >> 5, 11)
        else:
            dlon = sext((w & 0x1FF) << 6 | fl >> 2, 15)
            dlat = sext(db.u8(at + db.size_k(60) + 2), 8) * 128 + (w >> 9)
        s = '      @0x%06X%s' % (at, hexs(db, at, n))
        at += n
        if arc_pts == 0 and short and dlon == -64:
            s += ' escape code=%d' % dlat
            rs = db.size_k(66) if dlat == 4 else db.size_k(67) if dlat in (2, 3) else 0
            if rs:
                s += ' record' + hexs(db, at, rs)
                w0, b4 = db.u32(at), db.u8(at + 4)
                s += ' centre=%d,%d radius=%d' % (sext((w0 >> 18) | (b4 & 0xF) << 14, 18), sext(w0 & 0x3FFFF, 18),
                                                  db.u16(at + 5))
                if dlat != 4:
                    b7 = db.u8(at + 7)
                    s += ' dir=%d points=%d' % (b7 >> 6 & 1, b7 & 0x3F)
                    arc_pts = b7 & 0x3F
                at += rs
                out.append(s)
                if dlat == 4:
                    return out
                if not fl & 1 and arc_pts == 0:
                    return out
                continue
            out.append(s)
        else:
            out.append(s + ' point dlat=%d dlon=%d' % (dlat, dlon))
            if arc_pts:
                arc_pts -= 1
        if not fl & 1:
            return out
    return out


def dec_sua(db, at, size, first_tbl):
    if size < 26:
        return []
    w4, w11, b20, b25 = db.u32(at + 4), db.u32(at + 11), db.u8(at + 20), db.u8(at + 25)
    o17 = db.u24(at + 17)
    out = ['   ' + corner(db, 'sw', at) + corner(db, 'ne', at + 7) +
           ' start_dlon=%d' % (db.i16(at + 14) * 64 + (db.u8(at + 16) & 0x3F))]
    s = '    type=%d block_form=%d floor_flag=%d ceiling_flag=%d' % (b20 & 0xF, b20 >> 4 & 1, b25 >> 6 & 1, b25 >> 7)
    if b20 >> 4 & 1:
        blk = db.u24(o17)
        s += ' alt_block=0x%06X floor=%d floor_agl=%d ceiling=%d ceiling_agl=%d' % (
            o17, blk & 0x3FF, blk >> 12 & 1, (blk >> 16 & 0xFF) | (blk >> 10 & 3) << 8, blk >> 13 & 1)
    else:
        s += ' floor=%d ceiling=%d outline=0x%06X' % (bits(w4, 0, 10), bits(w11, 0, 10), o17)
    out.append(s)
    out.append('   ' + text_field(db, 'name', db.u16(at + 21) | (b25 & 7) << 16, bits(w4, 10, 3), 25, False))
    out.append('   ' + text_field(db, 'second', db.u16(at + 23) | (b25 >> 3 & 7) << 16, bits(w11, 10, 3), 30, False))
    if first_tbl and size >= 29:
        out.append('    assoc=%d' % (db.u24(at + 26) & 0x3FFFF))
    if not b20 >> 4 & 1:
        out += outline(db, o17)
    return out


def dec_awy(db, at, r, size):
    if size < 8:
        return []
    b5 = db.u8(at + 5)
    return ['    ident=%s type=%d first=%d' % (quote(sixbit(db, at + 4, 6)), b5 & 3,
                                               (b5 >> 6 & 3) << 16 | db.u16(at + 6))]


def dec_ref18(db, at, r, size):
    if size < 3:
        return []
    b2 = db.u8(at + 2)
    return ['    value=%d flag=%d' % (db.u16(at) | (b2 & 3) << 16, b2 >> 2 & 1)]


def dec_sbas(db, at, r, size):
    if size < 13:
        return []
    b0 = db.u8(at)
    name = ''.join(chr(db.u8(at + i)) for i in range(1, 13))
    s = '    approved=%d provider=%d name=%s' % (b0 & 1, b0 >> 1 & 0xF, quote(name))
    if size > 16:
        s += ' min_version=%d' % db.u32(at + 13)
    return [s]



def dec_awy_entry(db, at, r, size):
    if size < 6:
        return []
    b0 = db.u8(at)
    kind, more = b0 & 7, b0 >> 3 & 1
    s = '    kind=%d more=%d' % (kind, more)
    if kind == 0:
        w, cls = db.u32(at + 1), b0 >> 6
        s += ' wpt=%d class=%d index=%d dir=%d w1=%d w2=%d w3=%d' % (
            cls_base(db, cls) + bits(w, 0, 18), cls, bits(w, 0, 18), b0 >> 4 & 3, bits(w, 18, 1), bits(w, 19, 2),
            bits(w, 21, 1))
    elif kind == 1:
        b1, b3, w4 = db.u8(at + 1), db.u8(at + 3), db.u16(at + 4)
        s += ' a1=%d a1_flag=%d a2=%d a2_flag=%d a3=%d a3_flag=%d' % (
            b0 >> 4 | (b1 & 0x3F) << 4, b1 >> 6 & 1, db.u8(at + 2) | (b3 & 3) << 8, b3 >> 2 & 1, w4 & 0x3FF,
            w4 >> 10 & 1)
    elif kind in (2, 3):
        s += ' value=%d' % db.i16(at + 1)
    elif kind == 4:
        s += ' airway=%d' % (db.u32(at + 1) & 0x3FFFF)
    else:
        s += ' (not an entry)'
    return [s]


def dec_grid(db, at, r, size):
    if size < 26:
        return []
    lo, la, b4, b25 = db.i16(at), db.i16(at + 2), db.u8(at + 4), db.u8(at + 25)
    lon = -131130 if lo == 32753 and (b4 & 3) == 2 else lo * 4 + (b4 & 3)
    lat = -65565 if la == 32753 and b4 >> 2 & 1 else la * 2 + (b4 >> 2 & 1)
    hi = (b4 >> 3 & 3, b4 >> 5 & 3, b25 & 3, b25 >> 2 & 3, b25 >> 4 & 3)
    s = '    lat=%d lon=%d cells' % (lat, lon)
    for k in range(5):
        w = db.u32(at + 5 + 4 * k)
        s += ' %d@%d' % (w & 0xFFFF, w >> 16 | hi[k] << 16)
    return [s]


def dec_acc_grid(db, at, r, size):
    if size < 29:
        return []
    lo, la, b4 = db.i16(at), db.i16(at + 2), db.u8(at + 4)
    lon = -131148 if lo == 32749 and (b4 & 3) == 0 else lo * 4 + (b4 & 3)
    lat = -65574 if la == 32749 and not b4 >> 2 & 1 else la * 2 + (b4 >> 2 & 1)
    s = '    lat=%d lon=%d cells' % (lat, lon)
    for k in range(6):
        w = db.u32(at + 5 + 4 * k)
        s += ' %d@%d' % (w & 0xFFFF, w >> 16)
    return [s]


def dec_acc_item(db, at, r, size):
    return ['    centre=%d' % db.u16(at)] if size >= 2 else []


def dec_acc_freq(db, at, r, size):
    if size < 4:
        return []
    w0 = db.u16(at)
    return ['    code=%d khz=%d more=%d' % (w0 & 0xFFF, freq_khz(w0 & 0xFFF), db.u16(at + 2) >> 15)]


def acc_boundary(db, at):
    """A centre boundary at region offset at (grid units), one line per entry."""
    out = []
    present = db.present(38)
    lo, hi = (db.sec[38][0], db.end(38)) if present else (0, 0)
    f, sh, lg = db.size_k(63), db.size_k(64), db.size_k(65)
    for _n in range(MAX_OUTLINE):
        fl = db.u8(at) if present and lo <= at and at + f <= hi else 0
        short = fl >> 1 & 1
        n = f + (sh if short else lg)
        if not present or at < lo or at + n > hi or n <= f:
            return out + ['      boundary leaves section 38']
        w = db.u16(at + f)
        if short:
            dlon = sext((w & 0x1F) << 6 | fl >> 2, 11)
            dlat = sext(w >> 5, 11)
        else:
            dlon = sext((w & 0xFFF) << 6 | fl >> 2, 18)
            dlat = sext((db.u16(at + f + 2) & 0x1FFF) << 4 | w >> 12, 17)
        s = '      @0x%06X%s' % (at, hexs(db, at, n))
        at += n
        if short and dlon == -1024:
            s += ' escape code=%d' % dlat
            rs = db.size_k(66) if dlat == 4 else db.size_k(67) if dlat in (2, 3) else 0
            if rs:
                s += ' record' + hexs(db, at, rs)
                at += rs
            out.append(s)
        else:
            out.append(s + ' point dlat=%d dlon=%d' % (dlat, dlon))
        if not fl & 1:
            return out
    return out


def dec_acc(db, at, r, size):
    if size < 18:
        return []
    w14, first = db.u32(at + 14), db.u16(at + 12) & 0x3FFF
    west = db.i16(at) * 4 + bits(w14, 24, 2)
    south = db.i16(at + 2) * 2 + bits(w14, 26, 1)
    out = ['    box=%d,%d..%d,%d start=%d,%d first_freq=%d boundary=0x%06X' % (
        south, west, db.i16(at + 6) * 2, db.i16(at + 4) * 4, south, west + db.i16(at + 8), first, w14 & 0xFFFFFF)]
    out += acc_boundary(db, w14 & 0xFFFFFF)
    if not db.present(39) or db.sec[39][1] < 4:
        return out
    o, fsize, count = db.sec[39]
    for k in range(first, count):
        e = o + k * fsize
        out.append('    freq %d khz=%d' % (k - first, freq_khz(db.u16(e) & 0xFFF)))
        if not db.u16(e + 2) >> 15:
            return out
    return out + ['    frequencies leave section 39']


def item18(label):
    def dec(db, at, r, size):
        if size < 3:
            return []
        return ['    %s=%d' % (label, db.u16(at) | (db.u8(at + 2) & 3) << 16)]
    return dec


def dec_sua_cls(db, at, r, size):
    if size < 2:
        return []
    return ['    style=%d group=%d' % (db.u8(at) & 0xF, db.u8(at + 1) & 7)]


def dec_height(db, at, r, size):
    if size < 36:
        return []
    vals = []
    for k in range(30):
        bit = 9 * k
        vals.append('%d' % ((db.u16(at + 2 + bit // 8) >> (bit % 8)) & 0x1FF))
    return ['    row=%d col=%d values=%s' % (sext(db.u8(at), 8), sext(db.u8(at + 1) & 0xF, 4) * 30, ','.join(vals))]


def dec_info(db, at, r, size):
    if size < 17:
        return []
    b0, b1, b2 = db.u8(at), db.u8(at + 1), db.u8(at + 2)
    info = ','.join('%d' % db.u8(at + i) for i in (7, 10, 12, 8, 11, 13, 9, 14, 15, 16))
    return ['    surface_default=%d hard_limit=%d type_default=%d type_none=%d b2_low=%d special_surface=%d info=%s' % (
        b0 & 0xF, b0 >> 4, b1 & 0xF, b1 >> 4, b2 & 0xF, b2 >> 4, info)]


def dec_datum(db, at, r, size):
    if size < 22:
        return []
    return ['    name=%s ellipsoid=%d dx=%d dy=%d dz=%d' % (quote(sixbit(db, at + 14, 20)), db.u8(at + 15),
                                                          db.i16(at + 16), db.i16(at + 18), db.i16(at + 20))]


def f32(db, at):
    return struct.unpack('<f', struct.pack('<I', db.u32(at)))[0]


def dec_ellipsoid(db, at, r, size):
    if size < 23:
        return []
    return ['    name=%s a=%.9g f=%.9g' % (quote(sixbit(db, at + 22, 20)), f32(db, at), f32(db, at + 4))]


def dec_upload(db, at, r, size):
    if r != 0 or size < 52:
        return []
    t8 = ''.join(chr(db.u8(at + 8 + i)) for i in range(13))
    t21 = ''.join(chr(db.u8(at + 21 + i)) for i in range(23))
    return ['    word0=%d word1=%d text8=%s text21=%s word44=%d word48=%d' % (
        db.u32(at), db.u32(at + 4), quote(t8), quote(t21), db.u32(at + 44), db.u32(at + 48))]


def dec_mag_var(db, at, r, size):
    if r == 0:
        return ['    lat_step=%d lon_step=%d columns=%d' % (db.u8(at), db.u16(at + 2) & 0x1FF, db.u16(at + 6) & 0x1FF)]
    stride = db.sec[44][1] if 44 in db.sec and db.sec[44][1] else 2
    first = (r - 1) * size
    k = (first + stride - 1) // stride
    if k * stride >= first + size:
        return []
    s = '    values@%d' % k
    while k * stride + 2 <= first + size:
        s += ' %d' % db.i16(at + (k * stride - first))
        k += 1
    return [s]

KINDS = {
    2: ('sizes', None),
    3: ('regions', dec_region),
    4: ('text_pool', None),
    5: ('airport_lead_index', dec_lead),
    6: ('airport_grid', dec_grid),
    7: ('airport_id_table', item18('index')),
    8: ('airports', dec_apt),
    9: ('airport_name_index', item18('index')),
    10: ('airport_city_index', item18('index')),
    11: ('airport_details', None),
    12: ('procedure_names', dec_proc_name),
    13: ('intersection_lead_index', dec_lead),
    14: ('intersection_grid', dec_grid),
    15: ('intersection_id_table', item18('index')),
    16: ('intersections', dec_int),
    17: ('ndb_lead_index', dec_lead),
    18: ('ndb_grid', dec_grid),
    19: ('ndb_id_table', item18('index')),
    20: ('ndbs', dec_ndb),
    21: ('ndb_name_index', item18('index')),
    22: ('ndb_city_index', item18('index')),
    23: ('vor_lead_index', dec_lead),
    24: ('vor_grid', dec_grid),
    25: ('vor_id_table', item18('index')),
    26: ('vors', dec_vor),
    27: ('vor_name_index', item18('index')),
    28: ('vor_city_index', item18('index')),
    29: ('airspace_classes', dec_sua_cls),
    30: ('sites_b', dec_site2),
    31: ('site_b_frequencies', None),
    32: ('centre_grid', dec_acc_grid),
    33: ('centre_grid_items', dec_acc_item),
    34: ('site_names', dec_site_name),
    35: ('centres', dec_acc),
    36: ('sites', dec_site),
    37: ('site_frequencies', None),
    38: ('centre_boundaries', None),
    39: ('centre_frequencies', dec_acc_freq),
    40: ('airspaces_1', lambda db, at, r, size: dec_sua(db, at, size, True)),
    41: ('airspaces_2', lambda db, at, r, size: dec_sua(db, at, size, False)),
    42: ('airspace_grid', dec_grid),
    43: ('airspace_grid_items', item18('airspace')),
    46: ('airways', dec_awy),
    47: ('airway_entries', dec_awy_entry),
    48: ('airway_refs', dec_ref18),
    49: ('lighting_names', dec_label),
    50: ('surface_names', dec_label),
    51: ('frequency_type_names', dec_label),
    52: ('airspace_outlines', None),
    53: ('height_grid', dec_height),
    56: ('vor_type_names', dec_label),
    57: ('airport_type_names', dec_label),
    61: ('airspace_names_1', dec_label),
    62: ('airspace_names_2', dec_label),
    64: ('approach_type_names', dec_label),
    67: ('information', dec_info),
    69: ('airspace_group_names', dec_label),
    71: ('navaid_frequency_index', dec_navaid_freq),
    72: ('datums', dec_datum),
    73: ('ellipsoids', dec_ellipsoid),
    74: ('airway_grid', dec_grid),
    75: ('airway_numbers', item18('airway')),
    76: ('upload_block', dec_upload),
    77: ('variation_grid', dec_mag_var),
    78: ('names_78', dec_label),
    79: ('names_79', dec_label),
    80: ('sbas_providers', dec_sbas),
}


def hexs(db, at, n):
    return ''.join(' %02X' % db.u8(at + i) for i in range(n))


def read_dir(db):
    n = len(db.d)
    if n < 512 + 8 + 4:
        raise NotDb('not an aviation database: %d bytes is too short for a header and directory' % n)

    def ent(at):
        return (db.u24(at), db.u8(at + 3) << 8 | db.u8(at + 4), db.u24(at + 5))

    d = ent(512)
    if d[0] != 512 or d[1] < 8 or d[2] == 0:
        raise NotDb('not an aviation database: no section directory at offset 512')
    db.ent_size = d[1]
    if 512 + d[1] * d[2] > n:
        raise CutShort('file cut short: the directory of %d sections ends past its %d bytes' % (d[2], n))
    db.sec[1] = d
    for s in range(2, d[2] + 1):
        e = ent(512 + d[1] * (s - 1))
        db.sec[s] = e
        if e[0] != ABSENT and e[0] + e[1] * e[2] > n:
            raise CutShort('file cut short: section %d ends at %d, past its %d bytes' % (s, e[0] + e[1] * e[2], n))
    if db.present(2):
        o, size, count = db.sec[2]
        db.sizes = [db.u16(o + k * size) if size >= 2 else 0 for k in range(count)]


def dump(db, w):
    d = db.d
    crc = binascii.crc32(d) & 0xFFFFFFFF
    w('file bytes=%d crc32=0x%08X check=%s\n' % (len(d), crc, 'good' if crc == 0xFFFFFFFF else 'bad'))
    cyc = struct.unpack_from('<h', d, 129)[0]
    dates = ''.join(' %s=%d,%d,%d' % (name, db.u8(at), db.u8(at + 1), db.u16(at + 2))
                    for name, at in (('effective', 131), ('expiry', 135), ('third', 139)))
    w('header\n  cycle=%d%s bytes14_16=%d,%d,%d\n' % (cyc, dates, d[143], d[144], d[145]))
    w('  type=0x%02X\n' % d[146])
    w('  part_number=%s\n' % quote(sixbit(db, 158, 16)))
    for label, at, n in (('name', 159, 30), ('text1', 189, 25), ('text2', 214, 25)):
        w('  %s=%s\n' % (label, quote(''.join(chr(c) for c in d[at:at + n]))))
    w('  region_check=0x%08X\n' % db.u32(len(d) - 4))
    w('directory entry_size=%d count=%d\n' % (db.ent_size, db.sec[1][2]))
    for s in range(1, db.sec[1][2] + 1):
        o, size, count = db.sec[s]
        if o == ABSENT:
            w('  section %d absent\n' % s)
        else:
            w('  section %d ofst=0x%06X size=%d count=%d\n' % (s, o, size, count))
    w('sizes count=%d\n' % len(db.sizes))
    for k, v in enumerate(db.sizes, 1):
        w('  S[%d]=%d\n' % (k, v))
    for s in range(2, db.sec[1][2] + 1):
        if not db.present(s):
            continue
        o, size, count = db.sec[s]
        name, dec = KINDS.get(s, ('records', None))
        w('section %d %s ofst=0x%06X size=%d count=%d\n' % (s, name, o, size, count))
        if size == 1 or s == 11:
            n = size * count
            for i in range(0, n, 16):
                w('  @0x%06X%s\n' % (o + i, hexs(db, o + i, min(16, n - i))))
            continue
        if size == 0:
            continue
        for r in range(count):
            at = o + r * size
            w('  [%d] @0x%06X%s\n' % (r, at, hexs(db, at, size)))
            if dec:
                for line in dec(db, at, r, size):
                    w(line + '\n')


def main(argv):
    if len(argv) != 2:
        sys.stderr.write('usage: adb_decode.py FILE\n')
        return 1
    try:
        with open(argv[1], 'rb') as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write('adb_decode.py: %s: %s\n' % (argv[1], e.strerror))
        return 1
    db = Db(data)
    try:
        read_dir(db)
    except (NotDb, CutShort) as e:
        sys.stderr.write('adb_decode.py: %s: %s\n' % (argv[1], e))
        return 2
    parts = []
    dump(db, parts.append)
    out = sys.stdout.buffer
    out.write(''.join(parts).encode('latin-1'))
    out.flush()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
