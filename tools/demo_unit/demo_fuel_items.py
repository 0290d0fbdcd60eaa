"""The fuel installation of the turbine demo units (mk_c208_items.py, mk_turboprop_items.py and
mk_jet_items.py), as item lines for mk_demo_unit (--items):

- The engine/airframe unit ZOK 1 on PXO1's first RS-485 port (item 6118, PXO1's stored
  configuration: the port's input and output format 1 at byte 760, as on the demo airframe of
  mk_demo_afrm_items.py) and PXO1's input table of that unit (146 words from byte 1232): channel 1
  carries engine 1's fuel flow (input 20), channel 2 engine 2's on a twin (input 45), channels 3
  and 4 the first fuel-quantity sensor of the left and right wing (inputs 60 and 65). Only these
  inputs count as configured; the rest of the record stays as the factory leaves it.
- The fuel-flow transducers' coefficients (item 6117: {gain, offset} of each engine, gain 1 and
  offset 0, as the flow inputs report litres per second).
- The wing sensors, in one of two kinds:
  - level probes (calibrated): the sensors' limits (items 6090 and 6092: {maximum, minimum} of each
    of five sensors; the first 100 and 0, as it reports the fuel's level in percent of the tank's
    height) and the wing tanks' calibration tables (items 6265 and 6267: forty {quantity in litres,
    sensor sum} points and the count used): the quantity at each level of a tank that narrows
    towards its top. The Cessna 208, Kodiak 100 and King Air C90 pages read their tanks so.
  - quantity sensors: {gain 1, offset 0} of each sensor (items 6114 and 6116), as they report
    litres, and their limits from 0 to the wing's capacity. The Mustang and Embraer pages read the
    sensors' inputs as quantities.
- The fuel type (item 6077): jet fuel, which the pages' pounds are reckoned with.

The figures are round demonstration values, not any aircraft's calibration.
"""
import struct

from mk_demo_afrm_items import (PXO1_TAG, PXO_REC_SIZE, RS485_PORTS, ZOK1_FORMAT, ZOK1_BAUD, ZOK1_PARITY,
                                ZOK_WORDS, ZOK_WORD_COUNT, TAG_FUEL_LIM_L, TAG_FUEL_LIM_R, TAG_FFLOW_COEFF,
                                TAG_FUEL_COEFF_L, TAG_FUEL_COEFF_R, FUEL_SENSORS, ENGINES, fuel_limits,
                                unit_coeffs)

TAG_CAL_L, TAG_CAL_R = 6265, 6267
CAL_PTS = 40
TAG_FUEL_TYPE, FUEL_JET = 6077, 1
IN_FFLOW = (20, 45)
IN_WING_L, IN_WING_R = 60, 65
LEVEL_MAX = 100.0   # the sensor's full-tank reading, percent of the tank's height
# (level in percent, fraction of the tank's quantity): the tank narrows towards its top.
LEVELS = ((0.0, 0.0), (25.0, 0.3), (50.0, 0.57), (75.0, 0.81), (100.0, 1.0))


def pxo1_record(engines):
    channels = {1 + e: IN_FFLOW[e] for e in range(engines)}
    channels.update({3: IN_WING_L, 4: IN_WING_R})
    rec = bytearray(PXO_REC_SIZE)
    rec[RS485_PORTS:RS485_PORTS + 4] = bytes((ZOK1_FORMAT, ZOK1_FORMAT, ZOK1_BAUD, ZOK1_PARITY))
    for channel, item in channels.items():
        assert 0 < channel < ZOK_WORD_COUNT
        struct.pack_into("<H", rec, ZOK_WORDS + 2 * channel, item)
    return bytes(rec)


def cal_table(wing_l):
    pts = [(fraction * wing_l, level) for level, fraction in LEVELS]
    flat = [v for p in pts for v in p] + [0.0] * (2 * (CAL_PTS - len(pts)))
    return struct.pack("<%dfB3x" % (2 * CAL_PTS), *flat, len(pts))


def wing_quantity(wing_l, level):
    """The quantity (litres) that the calibration table gives for a sensor level."""
    for (l0, f0), (l1, f1) in zip(LEVELS, LEVELS[1:]):
        if l0 <= level <= l1:
            return wing_l * (f0 + (f1 - f0) * (level - l0) / (l1 - l0))
    raise ValueError(level)


def item_lines(engines, wing_l, level_probes):
    """The item lines of an airframe of one or two engines whose wing tanks hold wing_l litres each,
    with level probes and calibration tables or with quantity sensors."""
    assert engines in (1, ENGINES) and len(LEVELS) <= CAL_PTS
    lines = ["%d %s" % (PXO1_TAG, pxo1_record(engines).hex()),
             "%d %s" % (TAG_FFLOW_COEFF, unit_coeffs(ENGINES).hex()),
             "%d %s" % (TAG_FUEL_TYPE, bytes((FUEL_JET,)).hex())]
    if level_probes:
        return lines + ["%d %s" % (TAG_FUEL_LIM_L, fuel_limits(LEVEL_MAX).hex()),
                        "%d %s" % (TAG_FUEL_LIM_R, fuel_limits(LEVEL_MAX).hex()),
                        "%d %s" % (TAG_CAL_L, cal_table(wing_l).hex()),
                        "%d %s" % (TAG_CAL_R, cal_table(wing_l).hex())]
    return lines + ["%d %s" % (TAG_FUEL_COEFF_L, unit_coeffs(FUEL_SENSORS).hex()),
                    "%d %s" % (TAG_FUEL_COEFF_R, unit_coeffs(FUEL_SENSORS).hex()),
                    "%d %s" % (TAG_FUEL_LIM_L, fuel_limits(wing_l).hex()),
                    "%d %s" % (TAG_FUEL_LIM_R, fuel_limits(wing_l).hex())]
