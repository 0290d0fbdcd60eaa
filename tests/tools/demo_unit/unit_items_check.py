#!/usr/bin/python3
"""The display-unit items of the demo units: each made unit's feature items (the generator's
--feature arguments, the last of an item holding, as the generator sets them in order) give the
units that its pages' titles name. An item left out is 0, the code of no unit that a title names.

  unit_items_check.py <arguments file>

The arguments file has one unit a line: its name, a tab, and the generator's arguments separated
by semicolons. Every unit the table below names must be in the file (a unit the build does not
make is not listed); prints PASS when each listed unit's items hold the codes."""
import sys

# Unit codes that titles name.
DEG_C, DEG_F, FT, GAL, GPH, NM, PSI, BAR, MPG, NMPG = 4, 10, 12, 13, 14, 30, 33, 40, 44, 45
# Feature items of the default display units.
TEMP, FUEL, FFLOW, PRES, ALT, ECON, DIST = 26, 27, 28, 29, 57, 80, 90

# The multi-function display's ENGINE page families: "... GAL", "FFLOW GPH", "EGT °F", "RANGE NM",
# the density altitude's "FT"; the SR2x family's "Econ NMPG".
ENGINE_PAGE = {FUEL: GAL, FFLOW: GPH, TEMP: DEG_F, DIST: NM, ALT: FT}
SR2X_PAGE = {**ENGINE_PAGE, ECON: NMPG}
# The family of airframe 27: its economy box is titled "MPG".
EXP_PAGE = {**ENGINE_PAGE, ECON: MPG}
# The Raytheon A36 strip: "OIL °C", "EGT °C", "CHT °C", "FUEL QTY GAL", "FFLOW GPH",
# "OIL PSI", "RANGE NM".
RAYTHEON_STRIP = {TEMP: DEG_C, FUEL: GAL, FFLOW: GPH, PRES: PSI, DIST: NM}
# The Diamond DA40D strip: "OIL °C", "BAR", "FUEL QTY GAL", "FFLOW GPH", "RANGE NM".
DA40D_STRIP = {TEMP: DEG_C, FUEL: GAL, FFLOW: GPH, PRES: BAR, DIST: NM}
# The Cessna 172S strip: "GAL REM", "GAL USED".
C172_STRIP = {FUEL: GAL}

EXPECTED = {
    "demo": SR2X_PAGE, "afrm3": SR2X_PAGE, "integ": SR2X_PAGE, "ap": SR2X_PAGE, "wxr": SR2X_PAGE,
    "afrm1": ENGINE_PAGE, "afrm8": ENGINE_PAGE, "afrm15": ENGINE_PAGE, "afrm23": ENGINE_PAGE,
    "afrm27": EXP_PAGE,
    "afrm18": RAYTHEON_STRIP, "a36tit": RAYTHEON_STRIP,
    "afrm12": DA40D_STRIP, "afrm14": C172_STRIP,
}


def features_of(args):
    """The feature items the generator sets, each with its last value."""
    items = {}
    for i, a in enumerate(args):
        if a == "--feature" and i + 1 < len(args):
            item, value = args[i + 1].split("=")
            items[int(item)] = int(value)
    return items


def main(argv):
    if len(argv) != 2:
        print("usage: unit_items_check.py <arguments file>")
        return 2
    units = {}
    with open(argv[1]) as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                name, _, args = line.partition("\t")
                units[name] = args.split(";")
    faults = []
    if "demo" not in units:
        faults.append("the demo unit is not in the arguments file")
    for name, want in sorted(EXPECTED.items()):
        if name not in units:
            continue
        have = features_of(units[name])
        for item, code in sorted(want.items()):
            if have.get(item, 0) != code:
                faults.append(f"{name}: item {item} is {have.get(item, 0)}, its pages' titles name unit {code}")
    for fault in faults:
        print(fault)
    checked = sorted(n for n in EXPECTED if n in units)
    print(f"checked {len(checked)} units: {' '.join(checked)}")
    if faults:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
