#!/usr/bin/python3
# The nearest-list tests' aviation database model: the fixture model with, around 39 N 95 W,
# 40 small airports on a spiral from 20 to 176 NM (4000 ft asphalt, every fifth one 2000 ft
# turf), an airport with an ILS frequency at both ends of its runway (an approach of kind 2 on
# one of them, one of kind 8 on a VOR), VORs of the types the lists skip, three sites of the second
# site table, and an airspace across the date line at 10 S (its eastern longitudes written past 180).
# Usage: prx_nrst_model.py FIXTURE.json OUT.json
import json
import math
import sys

CENTRE = (39.0, -95.0)
# The date-line airspace's outline (lat, lon), as the airspace tests take it.
DATE_LINE_SUA = [[-10.5, 179.6], [-10.5, 180.3], [-10.0, 180.5], [-9.5, 180.3], [-9.5, 179.6], [-10.0, 179.4]]


def offset(nm, brg_deg):
    lat = CENTRE[0] + nm / 60.0 * math.cos(math.radians(brg_deg))
    lon = CENTRE[1] + nm / 60.0 * math.sin(math.radians(brg_deg)) / math.cos(math.radians(CENTRE[0]))
    return round(lat, 5), round(lon, 5)


def main():
    m = json.load(open(sys.argv[1]))
    for i in range(40):
        lat, lon = offset(20 + 4 * i, (i * 137) % 360)
        turf = i % 5 == 4
        m['airports'].append({'ident': 'XR%02d' % i, 'lat': lat, 'lon': lon, 'elev': 1000, 'rgn': 'ZZ',
                              'type': 0, 'name': 'RING %d' % i, 'city': 'FIXTURE CITY',
                              'rwy_hft': 20 if turf else 40, 'rwy_surf': 3 if turf else 0})
    # Runway 18/36 from 38.4 to 38.3 N at 96 W; a localizer past each end, both on 108.30.
    m['airports'].append({
        'ident': 'XILS', 'lat': 38.35, 'lon': -96.0, 'elev': 1100, 'rgn': 'ZZ', 'type': 0,
        'name': 'ILS BOTH ENDS', 'city': 'FIXTURE CITY',
        'detail': {
            'runways': [{'len': 6000, 'surf': 0, 'light': 1, 'num': 18, 'sfx': 0, 'brg': 180, 'width': 100,
                         'ends': {'near': [38.4, -96.0], 'far': [38.3, -96.0], 'near_elev': 10, 'far_elev': -10,
                                  'x': 3550, 'far_diff': 2}}],
            'locs': [{'ident': 'INTH', 'lat': 38.29, 'lon': -96.0, 'code': 30, 'l1': 0, 'l2': 0, 'var': 3,
                      'course': 180.0, 'gs': {'lat': 38.395, 'lon': -96.002, 'angle': 3.0}},
                     {'ident': 'ISTH', 'lat': 38.41, 'lon': -96.0, 'code': 30, 'l1': 0, 'l2': 1, 'var': 3,
                      'course': 0.0}],
            # An approach of kind 2 on the northern localizer.
            'approaches': [{'kind': 2, 'name': 'IL18', 'ref': {'pt': 8, 'idx': 0}, 'segments': [
                {'kind': 1, 'name': 'IL18', 'legs': [{'type': 'IF', 'fix': 'VOR:XVA', 'role': 2},
                                                     {'type': 'TF', 'fix': {'pt': 8, 'idx': 0}, 'role': 3}]}]},
                           # A VOR approach (kind 8) on XVA.
                           {'kind': 8, 'name': 'VOR18', 'ref': 'VOR:XVA', 'segments': [
                               {'kind': 1, 'name': 'VOR18', 'legs': [{'type': 'IF', 'fix': 'INT:DEMOA', 'role': 2},
                                                                     {'type': 'TF', 'fix': 'VOR:XVA', 'role': 3}]}]}]}})
    for ident, (lat, lon), vtype, code in (('XVA', (39.4, -95.2), 0, 60), ('XVB', (39.05, -95.05), 2, 62),
                                           ('XVC', (39.02, -95.01), 6, 64), ('XVD', (39.03, -95.02), 3, 66)):
        m['vors'].append({'ident': ident, 'lat': lat, 'lon': lon, 'rgn': 'ZZ', 'freq_code': code,
                          'vor_type': vtype, 'vor_cls': 0, 'decl': 2, 'elev': 1200, 'name': 'VOR ' + ident,
                          'city': 'FIXTURE CITY'})
    for name, lat, lon in (('SITE NEAR', 39.1, -95.1), ('SITE MID', 39.8, -95.0), ('SITE FAR', 45.0, -95.0)):
        m['sites2'].append({'name': name, 'lat': lat, 'lon': lon, 'freqs': [{'code': 1225}]})
    m['airspaces'].append({'table': 2, 'name': 'DATE LINE AREA', 'ctrl': 'FIXTURE - NOT FOR NAVIGATION', 'type': 0,
                           'floor': 0, 'ceil': 100, 'pts': DATE_LINE_SUA})
    json.dump(m, open(sys.argv[2], 'w'), indent=1)


main()
