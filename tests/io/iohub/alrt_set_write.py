#!/usr/bin/env python3
"""Writes a CAS alert set as I/O process B's alert configuration file, with configparser.

    alrt_set_write.py <output file> <case>

Every case holds two triggers and two alerts in the file's numbered sections ("ALERT.TRIG<i>",
"ALERT.ALRT<i>", keys as the loader reads them: source, type, id, thresh_op, thresh_u8, ...,
main_txt, level, set_aud, node<k>.trig, node<k>.parent, node<k>.op); the broken cases change
one value of the good set.
"""
import configparser
import sys


def good_set():
    c = configparser.ConfigParser()
    c.optionxform = str  # the loader's keys as written
    c["ALERT.COMMAND"] = {"clr_cnfg": "1", "trig_cnt": "2", "alrt_cnt": "2"}
    c["ALERT.TRIG0"] = {"source": "1", "type": "0", "id": "12", "thresh_op": "4", "thresh_u8": "1",
                        "exting_op": "5", "exting_u8": "1"}
    c["ALERT.TRIG1"] = {"source": "2", "type": "2", "id": "20", "thresh_op": "2", "thresh_f": "30.5",
                        "exting_op": "1", "exting_f": "29.0", "set_time": "2000"}
    c["ALERT.ALRT0"] = {"id": "1000", "main_txt": "DOOR OPEN", "desc_txt": "CABIN DOOR OPEN", "level": "1",
                        "set_aud": "3", "node0.trig": "0", "node0.parent": "-1", "node0.op": "1"}
    c["ALERT.ALRT1"] = {"id": "1001", "main_txt": "FUEL FLOW HI", "level": "0",
                        "node0.trig": "-1", "node0.parent": "-1", "node0.op": "4",
                        "node1.trig": "0", "node1.parent": "0", "node1.op": "1",
                        "node2.trig": "1", "node2.parent": "0", "node2.op": "1"}
    return c


def case(name):
    c = good_set()
    if name == "good":
        pass
    elif name == "trigger_id":
        c["ALERT.TRIG1"]["id"] = "308"  # 308 analog data types
    elif name == "audio":
        c["ALERT.ALRT0"]["set_aud"] = "50"
    elif name == "node_order":
        c["ALERT.ALRT1"]["node1.parent"] = "2"  # a parent after its child
    elif name == "node_op":
        c["ALERT.ALRT1"]["node2.op"] = "17"
    elif name == "leaf_trigger":
        c["ALERT.ALRT0"]["node0.trig"] = "1000"
    else:
        raise SystemExit("unknown case " + name)
    return c


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], "w", newline="\r\n") as f:
        case(sys.argv[2]).write(f, space_around_delimiters=False)


if __name__ == "__main__":
    main()
