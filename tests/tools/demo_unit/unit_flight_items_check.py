#!/usr/bin/python3
"""The installed units and the simulator settings of the trainer's demo units: the registry items
each unit is made with (the generator's --items files, read in order, a later line of an item
holding) must install the multi-function display that the trainer runs the unit as and no flight
display (item 6005), or I/O process B's unit watch waits for a display never heard and raises
"XTALK ERROR"; and they must give demo mode's start aloft (items 2048, 2050 and 2054: altitude,
true heading and true airspeed, floats), or the aircraft stands on the ground at rest.

  unit_flight_items_check.py <arguments file>

The arguments file has one unit a line: its name, a tab, and the generator's arguments separated
by semicolons. Prints PASS when every unit's items hold."""
import struct
import sys

TAG_LRUS, LRU_PFD1, LRU_PFD2, LRU_MFD1 = 6005, 0x1, 0x2, 0x4
TAG_ALT, TAG_HDG, TAG_TAS = 2048, 2050, 2054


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
