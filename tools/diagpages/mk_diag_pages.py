#!/usr/bin/env python3
"""Writes the demo data card's diagnostic pages: html/index.htm (the unit's select lists, its
unit data and its discretes as tables, two of the unit data cells filled in by the page's
script) and html/diag.css (their colours), into the
directory given (the card's content directory, tools/datacard/content)."""
import os
import sys

UNITS = ["DISPLAY 1", "DISPLAY 2", "IO UNIT 1", "IO UNIT 2"]
VIEWS = ["UNIT DATA", "DISCRETES", "ANALOG IN", "ARINC 429"]
LOGGING = ["OFF", "ON"]

# (item, value, units); a value of None is the page scripts' to fill in, its cell shows "--"
# until they do.
UNIT_DATA = [
    ("SYSTEM", None, ""),
    ("SOFTWARE", None, ""),
    ("PART NUMBER", "KVR417-K4853-6A", ""),
    ("SUPPLY", "27.8", "V"),
    ("BOARD TEMP", "31", "DEG C"),
    ("ON TIME", "1243.6", "HRS"),
]

# Discrete inputs: (name, state), four to a row.
DISCRETES = [
    ("IN 1", "OPEN"), ("IN 2", "GND"), ("IN 3", "OPEN"), ("IN 4", "OPEN"),
    ("IN 5", "GND"), ("IN 6", "OPEN"), ("IN 7", "OPEN"), ("IN 8", "GND"),
]

CSS = """body { background-color: black; }
td { color: aqua; width: 200px; }
td.head { color: white; background-color: gray; }
td.gnd { color: lime; }
select { width: 150px; }
hr { background-color: gray; }
"""


def select(title, options):
    opts = "".join("<option>%s</option>" % o for o in options)
    return '<select title="%s">%s</select>' % (title, opts)


def row(cells):
    return "<tr>%s</tr>" % "".join(cells)


def cell(text, cls=None, span=None, ident=None):
    attrs = ((' id="%s"' % ident if ident else "") + (' class="%s"' % cls if cls else "") +
             (' colspan="%d"' % span if span else ""))
    return "<td%s>%s</td>" % (attrs, text)


# The script after the tables fills two cells from the navigator: the system's name, and the
# software version (the last word of its version, without the bracket). It then adds a last row
# of its own to the unit data, its cells made by the script, the state shown in green.
SCRIPT = ("<script>"
          "var v = navigator.appVersion;"
          "document.getElementById('SYSTEM').innerText = navigator.platform;"
          "document.getElementById('SOFTWARE').innerText = v.substring(v.length - 7, v.length - 1);"
          "var row = document.getElementById('UNIT_DATA').insertRow(99);"
          "function add(text) { var c = document.createElement('td'); c.innerText = text;"
          " return row.appendChild(c); }"
          "add('PAGE SCRIPT'); add('RUNNING').style.color = 'lime'; add('');"
          "</script>")


def index_page():
    lines = [
        "<html>",
        "<head><title>OEM DIAGNOSTICS</title>"
        '<link rel="stylesheet" type="text/css" href="diag.css"/></head>',
        "<body>",
        "<form><p>" + select("UNIT", UNITS) + select("VIEW", VIEWS) + select("LOG", LOGGING) + "</p></form>",
        "<hr/>",
        '<table id="UNIT_DATA">',
        row([cell("ITEM", "head"), cell("VALUE", "head"), cell("UNITS", "head")]),
    ]
    lines += [row([cell(n), cell("--" if v is None else v, ident=n if v is None else None), cell(u)])
              for n, v, u in UNIT_DATA]
    lines += ["</table>", "<hr/>", "<table>"]
    lines.append(row([cell("DISCRETE INPUTS", "head", 4)]))
    for i in range(0, len(DISCRETES), 4):
        lines.append(row([cell("%s %s" % (n, s), "gnd" if s == "GND" else None) for n, s in DISCRETES[i:i + 4]]))
    lines += ["</table>", SCRIPT, "</body>", "</html>", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: mk_diag_pages.py <card content directory>")
    out = os.path.join(sys.argv[1], "html")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "index.htm"), "w", newline="\n") as f:
        f.write(index_page())
    with open(os.path.join(out, "diag.css"), "w", newline="\n") as f:
        f.write(CSS)


if __name__ == "__main__":
    main()
