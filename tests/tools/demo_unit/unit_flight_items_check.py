#!/usr/bin/python3
"""The installed units and the simulator settings of the trainer's demo units: the registry items
each unit is made with (the generator's --items files, read in order, a later line of an item
holding) must install the multi-function display that the trainer runs the unit as and no flight
display (item 6005), or I/O process B's unit watch waits for a display never heard and raises
"XTALK ERROR"; and they must give demo mode's start aloft (items 2048, 2050 and 2054: altitude,
true heading and true airspeed, floats), or the aircraft stands on the ground at rest. A piston
airframe's unit must also wire the fuel inputs that the simulated engine/airframe unit feeds, as the
demo airframe does, or its fuel flow and quantities read invalid in flight: the engine/airframe unit
ZOK 1 on one of PXO1's RS-485 ports (item 6118) with each engine's fuel flow (input 20, a twin's
second engine 45) and the first sensor of each wing (60 and 65) in its input table, the flow
transducers' gains (6117) and the wing sensors' (6114, 6116) not 0, and a usable fuel in each
wing (6045, 6046).

  unit_flight_items_check.py <arguments file>

The arguments file has one unit a line: its name, a tab, and the generator's arguments separated
by semicolons. Prints PASS when every unit's items hold."""
import struct
import sys

TAG_LRUS, LRU_PFD1, LRU_PFD2, LRU_MFD1 = 6005, 0x1, 0x2, 0x4
TAG_ALT, TAG_HDG, TAG_TAS = 2048, 2050, 2054
# The piston airframes of the Airframe menu's units.
PISTON_AIRFRAMES = {1, 3, 8, 12, 14, 15, 18, 19, 21, 23, 27, 33}
TAG_PXO1, RS485_PORTS, RS485_PORT_SIZE, RS485_PORT_CNT, ZOK1_FORMAT = 6118, 760, 8, 5, 1
ZOK1_WORDS, ZOK1_WORD_CNT = 1232, 146
TAG_ENGINES, TAG_FFLOW_COEFF, TAG_COEFF_L, TAG_COEFF_R, TAG_CAP_L, TAG_CAP_R = 6013, 6117, 6114, 6116, 6045, 6046
IN_FFLOW, IN_FFLOW_2, IN_WING_L, IN_WING_R = 20, 45, 60, 65


def items_of(args):
    """The items that the --items files give, each with its last bytes."""
    items = {}
    for i, a in enumerate(args):
        if a != "--items" or i + 1 >= len(args):
            continue
        with open(args[i + 1]) as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    tag, data = line.split()
                    items[int(tag)] = bytes.fromhex(data)
    return items


def float_of(items, tag):
    data = items.get(tag)
    return struct.unpack("<f", data)[0] if data is not None and len(data) == 4 else None


def airframe_of(args):
    for i, a in enumerate(args):
        if a == "--airframe" and i + 1 < len(args):
            return int(args[i + 1])
    return None


def zok1_inputs(pxo1):
    """The inputs of ZOK 1's input table when a port of PXO1's record carries it, else none."""
    if pxo1 is None or len(pxo1) < ZOK1_WORDS + 2 * ZOK1_WORD_CNT:
        return set()
    ports = [pxo1[RS485_PORTS + p * RS485_PORT_SIZE:RS485_PORTS + p * RS485_PORT_SIZE + 2] for p in range(RS485_PORT_CNT)]
    if not any(ZOK1_FORMAT in port for port in ports):
        return set()
    return set(struct.unpack_from("<%dH" % ZOK1_WORD_CNT, pxo1, ZOK1_WORDS)) - {0}


def fuel_faults(name, items):
    faults = []
    twin = items.get(TAG_ENGINES) == bytes((2,))
    wired = zok1_inputs(items.get(TAG_PXO1))
    for needed in [IN_FFLOW, IN_WING_L, IN_WING_R] + ([IN_FFLOW_2] if twin else []):
        if needed not in wired:
            faults.append(f"{name}: fuel input {needed} is not wired to the engine/airframe unit on PXO1")
    for tag, gains in ((TAG_FFLOW_COEFF, 2 if twin else 1), (TAG_COEFF_L, 1), (TAG_COEFF_R, 1)):
        data = items.get(tag, b"")
        if len(data) < 8 * gains or any(struct.unpack_from("<f", data, 8 * g)[0] == 0 for g in range(gains)):
            faults.append(f"{name}: item {tag} gives a fuel sensor no gain")
    for tag in (TAG_CAP_L, TAG_CAP_R):
        cap = float_of(items, tag)
        if cap is None or not cap > 0:
            faults.append(f"{name}: item {tag} gives its wing tank no usable fuel")
    return faults


def faults_of(name, args):
    items = items_of(args)
    faults = []
    lrus = items.get(TAG_LRUS)
    if lrus is None or len(lrus) != 4:
        faults.append(f"{name}: item {TAG_LRUS} (installed units) is not given")
    else:
        mask = struct.unpack("<I", lrus)[0]
        if not mask & LRU_MFD1 or mask & (LRU_PFD1 | LRU_PFD2):
            faults.append(f"{name}: item {TAG_LRUS} is {mask:#x}, not the multi-function display alone of the displays")
    alt, hdg, tas = (float_of(items, t) for t in (TAG_ALT, TAG_HDG, TAG_TAS))
    if alt is None or hdg is None or tas is None:
        faults.append(f"{name}: item {TAG_ALT}, {TAG_HDG} or {TAG_TAS} (demo mode's start) is not given")
    elif not (alt > 0 and tas > 0):
        faults.append(f"{name}: demo mode starts at {alt} m and {tas} m/s, on the ground")
    if airframe_of(args) in PISTON_AIRFRAMES:
        faults += fuel_faults(name, items)
    return faults


def main(argv):
    if len(argv) != 2:
        print("usage: unit_flight_items_check.py <arguments file>")
        return 2
    faults, names = [], []
    with open(argv[1]) as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                name, _, args = line.partition("\t")
                names.append(name)
                faults += faults_of(name, args.split(";"))
    if not names:
        faults.append("no unit in the arguments file")
    for fault in faults:
        print(fault)
    print(f"checked {len(names)} units")
    if faults:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
