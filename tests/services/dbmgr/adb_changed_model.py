#!/usr/bin/python3
# The fixture model of the aviation database as a new cycle changes it: XDM1's approach RN36R is
# gone and the intersection DEMOD lies 0.05 degrees further north; nothing else differs.
# Usage: adb_changed_model.py FIXTURE.json OUT.json
import json
import sys


def main():
    m = json.load(open(sys.argv[1]))
    apt = next(a for a in m['airports'] if a['ident'] == 'XDM1')
    apprs = apt['detail']['approaches']
    apt['detail']['approaches'] = [p for p in apprs if p['name'] != 'RN36R']
    assert len(apt['detail']['approaches']) == len(apprs) - 1
    fix = next(i for i in m['ints'] if i['ident'] == 'DEMOD')
    fix['lat'] = round(fix['lat'] + 0.05, 5)
    json.dump(m, open(sys.argv[2], 'w'), indent=1)


main()
