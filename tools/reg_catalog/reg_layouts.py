#!/usr/bin/python3
# The layouts of the registry type table's records that the type catalogue lays out: every
# registry type whose table entry is still a one-member stand-in ("data", a few bytes) while the
# type catalogue (tools/vrfy_catalog/vrfy_catalog.txt) gives it a longer layout takes that layout.
# Each checked field becomes a member at its offset, the bytes no validator looks at become
# "spare_<offset>" byte members, so the XML backup carries every byte of a value.
#
#   reg_layouts.py VRFY_CATALOGUE REG_CATALOGUE            rewrites the registry catalogue
#   reg_layouts.py --check VRFY_CATALOGUE REG_CATALOGUE    fails when it differs from that
#
# A record is as long as the end of its last checked field, or longer where the type catalogue
# gives its whole span, where an array steps over it by a longer stride, or where the record's
# definition states its length (RECORD_BYTES).
import re
import sys

# Record lengths the type definitions state beyond their last checked field.
RECORD_BYTES = {
    'IOP_std_afcs_mode_annunc_type': 32,
}

# The types with validators of their own shape: their fields as the type definitions give them
# (offset, name, type, count); the bytes between them are spares.
OWN_LAYOUTS = {
    'IOP_afcs_mode_annunc_type': (36, [
        (0, 'system_type', 'IOP_afcs_system_type_t8', 0),
        (4, 'afcs_mode_annunc', 'IOP_std_afcs_mode_annunc_type', 0),
    ]),
    'IOP_xpdr_status_type': (16, [
        (0, 'ident_data', 'IOP_xpdr_ident_t8', 0),
        (1, 'xpdr_mode', 'IOP_xpdr_mode_t8', 0),
        (2, 'xpdr_vfr', 'boolean', 0),
        (3, 'sys_mode', 'IOP_xpdr_sys_mode_t8', 0),
        (4, 'test_status', 'IOP_xpdr_test_t32', 0),
        (8, 'vfr_code', 'uint32', 0),
        (12, 'xpdr_code', 'uint32', 0),
    ]),
    # The kind byte selects the body's layout, so the body stays bytes.
    'iop_hux_inst_pkt_type': (38, [
        (1, 'kind', 'uint8', 0),
        (4, 'value', 'uint8', 0),
        (5, 'body', 'uint8', 32),
        (37, 'flag', 'boolean', 0),
    ]),
}

# Names the type definitions give to fields of records otherwise given by offset.
FIELD_NAMES = {
    'IOP_std_afcs_mode_annunc_type': {
        0: 'ap_engage_state', 1: 'yd_engage_state', 2: 'coupled_side', 3: 'pitch_coupled_mode',
        4: 'pitch_couple_cond', 5: 'pitch_arm_1_mode', 6: 'pitch_arm_2_mode', 7: 'roll_coupled_mode',
        8: 'roll_couple_cond', 9: 'roll_arm_mode', 11: 'sys_status', 16: 'vert_ref_val',
    },
}

PRIM_BYTES = {'bool': 1, 'uint8': 1, 'sint8': 1, 'uint16': 2, 'sint16': 2, 'uint32': 4, 'sint32': 4,
              'float': 4, 'double': 8}
PRIM_REG = {'bool': 'boolean'}   # the registry's name of a catalogue kind where they differ


class Fail(Exception):
    pass


# ---- the type catalogue ----

def parse_field(words):
    """(offset, kind, args) of 'OFFSET KIND ...'."""
    return int(words[0]), words[1], words[2:]


def read_vrfy(path):
    types, own = {}, {}
    cur = None
    for raw in open(path, encoding='ascii'):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        w = line.split()
        if cur is not None:
            if w == ['end']:
                cur = None
            else:
                cur['fields'].append(parse_field(w))
            continue
        if w[0] == 'type':
            t = {'fields': [], 'span': 0}
            types[w[1]] = t
            if len(w) > 2 and w[2] == ':':
                t['fields'].append(parse_field(w[3:]))
            else:
                if len(w) > 3 and w[2] == 'span':
                    t['span'] = int(w[3])
                cur = t
        elif w[0] == 'own':
            own[w[1]] = int(w[2])
    return types, own


def field_elem(kind, args):
    """(element kind, element args, count, stride) of a field; count 0 for one element."""
    if kind == 'array':
        return args[2], args[3:], int(args[0]), int(args[1])
    if kind == 'text':
        return 'char', [], int(args[0]), 1
    return kind, args, 0, 0


class Layouts:
    def __init__(self, vtypes, own, reg):
        self.vtypes, self.own, self.reg = vtypes, own, reg
        self.strides = {}
        for t in vtypes.values():
            for ofs, kind, args in t['fields']:
                ek, ea, cnt, stride = field_elem(kind, args)
                if ek == 'nest' and cnt:
                    self.strides[ea[0]] = max(self.strides.get(ea[0], 0), stride)
        self.memo = {}

    def checked_end(self, name):
        if name in self.own:
            return self.own[name]
        end = 0
        for ofs, kind, args in self.vtypes[name]['fields']:
            ek, ea, cnt, stride = field_elem(kind, args)
            one = self.elem_bytes(ek, ea)
            end = max(end, ofs + (one + stride * (cnt - 1) if cnt else one))
        return end

    def record_bytes(self, name):
        """The length of a value of a catalogued type."""
        if name not in self.memo:
            if name in OWN_LAYOUTS:
                n = OWN_LAYOUTS[name][0]
            else:
                t = self.vtypes[name]
                n = max(self.checked_end(name), t['span'], self.strides.get(name, 0), RECORD_BYTES.get(name, 0))
            self.memo[name] = n
        return self.memo[name]

    def elem_bytes(self, kind, args):
        if kind == 'char':
            return 1
        if kind == 'nest':
            return self.record_bytes(args[0])
        return PRIM_BYTES[kind]

    def reg_bytes(self, name):
        return self.reg[name]['bits'] // 8

    def member_type(self, kind, args):
        """The registry type of one element: the nested type's own where it has this size, else
        the primitive of the catalogue's field."""
        if kind == 'char':
            return 'char'
        if kind != 'nest':
            return PRIM_REG.get(kind, kind)
        n = args[0]
        want = self.record_bytes(n)
        if n in self.reg and self.reg_bytes(n) == want:
            return n
        if n in self.reg and n in self.wanted:
            return n   # laid out here too
        t = self.vtypes.get(n)
        if t and len(t['fields']) == 1 and t['fields'][0][0] == 0 and t['fields'][0][1] in PRIM_BYTES:
            return PRIM_REG.get(t['fields'][0][1], t['fields'][0][1])
        raise Fail('%s has no registry type of %d bytes' % (n, want))

    def fields_of(self, name):
        """(offset, member name, registry type, count) of a catalogued type's fields."""
        if name in OWN_LAYOUTS:
            return OWN_LAYOUTS[name][1]
        names = FIELD_NAMES.get(name, {})
        out = []
        for ofs, kind, args in self.vtypes[name]['fields']:
            ek, ea, cnt, stride = field_elem(kind, args)
            one = self.elem_bytes(ek, ea)
            if cnt and stride != one:
                raise Fail('%s: an array at %d steps %d over elements of %d bytes' % (name, ofs, stride, one))
            out.append((ofs, names.get(ofs, 'fld_%d' % ofs), self.member_type(ek, ea), cnt))
        return out

    def layout(self, name):
        """The registry catalogue's lines of a laid-out type (its type line's kind, base, count
        and bits, and its member lines)."""
        size = self.record_bytes(name)
        fields = sorted(self.fields_of(name))
        # A one-field value filling the whole record is another name of its field's type.
        if len(fields) == 1 and fields[0][0] == 0:
            ofs, _, mt, cnt = fields[0]
            if self.type_bytes(mt) * (cnt or 1) == size:
                return 'plain', mt, cnt, size, []
        members, at = [], 0
        for ofs, mname, mt, cnt in fields:
            if ofs < at:
                raise Fail('%s: the field at %d overlaps the one before it' % (name, ofs))
            if ofs > at:
                members.append(spare(at, ofs - at))
            members.append((mname, mt, ofs * 8, cnt))
            at = ofs + self.type_bytes(mt) * (cnt or 1)
        if at > size:
            raise Fail('%s: fields end at %d past its %d bytes' % (name, at, size))
        if at < size:
            members.append(spare(at, size - at))
        return 'struct', '-', 0, size, members

    def type_bytes(self, mt):
        if mt in self.wanted:
            return self.record_bytes(mt)
        return self.reg_bytes(mt)


def spare(ofs, n):
    return ('spare_%d' % ofs, 'uint8', ofs * 8, n if n > 1 else 0)


# ---- the registry catalogue ----

def read_reg(lines):
    """Every type line's index, fields and the member lines after it."""
    reg = {}
    i = 0
    while i < len(lines):
        w = lines[i].split()
        if len(w) == 7 and w[0] == 'type':
            j = i + 1
            while j < len(lines) and lines[j].startswith('  '):
                j += 1
            reg[w[2]] = {'at': i, 'end': j, 'id': int(w[1]), 'kind': w[3], 'base': w[4], 'count': int(w[5]),
                         'bits': int(w[6]), 'members': [lines[k].split() for k in range(i + 1, j)]}
            i = j
        else:
            i += 1
    return reg


def stand_in(r):
    """A type entry that only holds the place of a layout: one byte array "data", or a plain
    four-byte value."""
    if r['kind'] in ('struct', 'union'):
        return len(r['members']) == 1 and r['members'][0][1:3] == ['data', 'uint8']
    return r['kind'] == 'plain' and r['bits'] == 32 and r['base'] in ('uint32', 'uint8')


def entry_lines(lay, reg, name):
    kind, base, cnt, size, members = lay.layout(name)
    head = 'type %d %s %s %s %d %d' % (reg[name]['id'], name, kind, base, cnt, size * 8)
    return [head] + ['  member %s %s %d %d' % m for m in members]


def main(argv):
    check = argv[1:2] == ['--check']
    args = argv[2:] if check else argv[1:]
    if len(args) != 2:
        sys.stderr.write('usage: reg_layouts.py [--check] VRFY_CATALOGUE REG_CATALOGUE\n')
        return 2
    vtypes, own = read_vrfy(args[0])
    text = open(args[1], encoding='ascii').read()
    lines = text.split('\n')
    reg = read_reg(lines)
    lay = Layouts(vtypes, own, reg)
    # Laid out here: every stand-in shorter than its record, and every entry that an earlier run
    # laid out (members "fld_<offset>" or "spare_<offset>", which no other entry uses, or the
    # whole layout), so that a check sees each of them again.
    lay.wanted = {n for n in OWN_LAYOUTS if n in reg} | {n for n in FIELD_NAMES if n in reg}
    for name, r in reg.items():
        if name in vtypes and stand_in(r):
            try:
                if lay.record_bytes(name) * 8 > r['bits']:
                    lay.wanted.add(name)
            except (KeyError, Fail):
                pass
    for name, r in reg.items():
        if name in vtypes and name not in lay.wanted:
            if any(re.fullmatch(r'(fld|spare)_[0-9]+', m[1]) for m in r['members']):
                lay.wanted.add(name)
                continue
            try:
                if entry_lines(lay, reg, name) == lines[r['at']:r['end']]:
                    lay.wanted.add(name)
            except (KeyError, Fail):
                pass
    try:
        out = {}
        for name in sorted(lay.wanted, key=lambda n: reg[n]['id']):
            out[name] = entry_lines(lay, reg, name)
    except Fail as e:
        sys.stderr.write('reg_layouts: %s\n' % e)
        return 1
    new = []
    i = 0
    starts = {reg[n]['at']: n for n in out}
    while i < len(lines):
        if i in starts:
            n = starts[i]
            new += out[n]
            i = reg[n]['end']
        else:
            new.append(lines[i])
            i += 1
    result = '\n'.join(new)
    if check:
        if result != text:
            sys.stderr.write('reg_layouts: %s does not hold the type catalogue\'s layouts; run reg_layouts.py\n' % args[1])
            return 1
        return 0
    if result != text:
        open(args[1], 'w', encoding='ascii').write(result)
    sys.stdout.write('%d types laid out\n' % len(out))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
