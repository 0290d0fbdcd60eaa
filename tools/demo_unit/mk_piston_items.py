#!/usr/bin/env python3
"""Writes the fuel installation and the engine limits of a demo piston airframe unit (made beside
the demo unit as another airframe) as an items file for mk_demo_unit (--items), read after the
airframe's gauge records.

The fuel installation is the one the demo airframe's shop wires (mk_demo_afrm_items.py), so that
in demo mode the engine pages and I/O process C's fuel totaliser read the simulated engine/airframe
unit's fuel flow and tanks; without it those readings stay invalid in flight:

- The engine/airframe unit ZOK 1 on PXO1's first RS-485 port (item 6118) and PXO1's input table
  of that unit with the inputs the fuel readings come from (demo_fuel_items.py): each engine's fuel
  flow (inputs 20 and, on a twin, 45) and the first fuel-quantity sensor of each wing (60 and 65).
  Only the fuel inputs are wired, so that a page that lays itself out from the inputs configured
  keeps its layout. The Tiger AG-5B's generator wires its unit itself (mk_tiger_items.py): its
  record is not written here.
- The fuel-flow transducers' coefficients (item 6117, gain 1 and offset 0: the flow inputs report
  litres per second), the wing sensors' (items 6114 and 6116, gain 1 and offset 0: they report
  litres) and their limits (items 6090 and 6092: 0 to the wing tank's capacity).
- The usable fuel of its tanks (items 6044, 6045 and 6046: centre, left and right, in litres),
  from which the totaliser reckons the fuel on board at the start and the fuel remaining.
- Where the demo settings' fuel on board (50 US gallons, half in each wing) is more than the tanks
  hold, the fuel on board at the start of demo mode (item 2058, litres): the usable fuel.

The engine limits are its overspeed and overboost warning values (items 6078 and 6104), to which
the gauges move the tops of their engine-speed and manifold-pressure zones: left unset they read 0,
and a cruise engine speed showed in the warning colours. They are the red lines of its engine, the
tops of the records' caution bands, which leave the zones as the arcs show them.

The figures are round ones of the kind published for each airframe (usable fuel and red lines);
they are a trainer's demonstration values, not any aircraft's approved limits.

Usage: mk_piston_items.py <output file> <airframe>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import demo_fuel_items as fuel  # noqa: E402
import mk_demo_afrm_items as afrm  # noqa: E402

GAL, INHG = afrm.GAL, afrm.INHG
TAG_OVSPD_RPM, TAG_OVBST = 6078, 6104
TAG_DEMO_FUEL = 2058
DEMO_FUEL_L = 189.27   # the simulator's fuel on board when item 2058 is not given


class Airframe:
    """engines, the usable fuel of each wing (US gal) and each wing sensor's top (US gal), the
    engine's red line (rpm) and its highest manifold pressure (inHg); wired: the unit's own
    generator wires the engine/airframe unit."""

    def __init__(self, name, engines, wing_gal, sensor_gal, red_rpm, max_inhg, wired=False):
        self.name, self.engines, self.wing_gal, self.sensor_gal = name, engines, wing_gal, sensor_gal
        self.red_rpm, self.max_inhg, self.wired = red_rpm, max_inhg, wired


AIRFRAMES = {
    1: Airframe("DA40", 1, 20.0, 20.5, 2700.0, 30.0),
    8: Airframe("PA-32", 1, 51.0, 53.0, 2700.0, 30.0),
    # The diesel's limit is its propeller's never-exceed speed, the top of its caution band.
    12: Airframe("DA40D", 1, 14.0, 14.5, 2500.0, 30.0),
    # The Cessna 172S: the red line of its engine-speed limit record (mk_engine_items.py --limits).
    14: Airframe("Cessna 172S", 1, 26.5, 28.0, 2700.0, 30.0),
    15: Airframe("Mooney", 1, 44.5, 47.5, 2700.0, 30.0),
    18: Airframe("A36", 1, 37.0, 37.0, 2700.0, 29.6),
    19: Airframe("B58", 2, 75.0, 75.0, 2700.0, 29.6),
    21: Airframe("Tiger AG-5B", 1, 25.5, 26.5, 2700.0, 29.5, wired=True),
    23: Airframe("Columbia", 1, 49.0, 51.0, 2700.0, 30.0),
    27: Airframe("experimental", 1, 20.0, 25.0, 2700.0, 30.0),
    33: Airframe("PA-46", 1, 60.0, 60.0, 2500.0, 42.0),
}


def item_lines(a):
    wing_l, sensor_l = a.wing_gal * GAL, a.sensor_gal * GAL
    lines = []
    if not a.wired:
        lines.append("%d %s" % (afrm.PXO1_TAG, fuel.pxo1_record(a.engines).hex()))
    lines += ["%d %s" % (afrm.TAG_FFLOW_COEFF, afrm.unit_coeffs(afrm.ENGINES).hex()),
              "%d %s" % (afrm.TAG_FUEL_COEFF_L, afrm.unit_coeffs(afrm.FUEL_SENSORS).hex()),
              "%d %s" % (afrm.TAG_FUEL_COEFF_R, afrm.unit_coeffs(afrm.FUEL_SENSORS).hex()),
              "%d %s" % (afrm.TAG_FUEL_LIM_L, afrm.fuel_limits(sensor_l).hex()),
              "%d %s" % (afrm.TAG_FUEL_LIM_R, afrm.fuel_limits(sensor_l).hex()),
              "%d %s" % (afrm.TAG_CAP_CNTR, struct.pack("<f", 0.0).hex()),
              "%d %s" % (afrm.TAG_CAP_LEFT, struct.pack("<f", wing_l).hex()),
              "%d %s" % (afrm.TAG_CAP_RIGHT, struct.pack("<f", wing_l).hex()),
              "%d %s" % (TAG_OVSPD_RPM, struct.pack("<f", a.red_rpm).hex()),
              "%d %s" % (TAG_OVBST, struct.pack("<f", a.max_inhg * INHG).hex())]
    if 2 * wing_l < DEMO_FUEL_L:
        lines.append("%d %s" % (TAG_DEMO_FUEL, struct.pack("<f", 2 * wing_l).hex()))
    return lines


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit() or int(sys.argv[2]) not in AIRFRAMES:
        sys.exit("usage: mk_piston_items.py <output file> <airframe: %s>" % ", ".join(map(str, sorted(AIRFRAMES))))
    a = AIRFRAMES[int(sys.argv[2])]
    lines = ["# the demo %s airframe's fuel installation and engine limits (tools/demo_unit/mk_piston_items.py)"
             % a.name] + item_lines(a)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
