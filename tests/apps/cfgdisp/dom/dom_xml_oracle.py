#!/usr/bin/env python3
"""Documents for the differential test of the document parser, with the trees that Python's
xml.etree.ElementTree reads from them.

  dom_xml_oracle.py gen DIR N SEED   N random documents inside the parser's subset (ok_NNN.xml) and
                                     broken ones (bad_*.xml)
  dom_xml_oracle.py html DIR MAX     HTML files of the installed documentation turned into XML by
                                     xmllint, those inside the subset (html_NNN.xml)

Next to each document that should load, NAME.et holds the expected tree: a line per element in
document order, "E " and its path with the attribute values as xmlstarlet el -v writes them (a value holding
a single quote in double quotes), then
"T " and the element's text (its own and its children's tails joined), with newlines as \\n.
"""
import os
import random
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

TABLE = ["airframe", "body", "class", "colspan", "desc", "file", "hr", "html", "id", "link", "p",
         "packet", "script", "table", "td", "tr", "title", "value", "width"]
OTHERS = ["foo", "bar-baz", "x.y", "_q", "Zed", "a1", "k_2"]
ATTRS = ["id", "class", "colspan", "href", "width", "name", "k1", "data-x", "_u", "rel"]
VALUE_CHARS = "abcdefghijKLMNOP0123456789 _.,;:/-"
TEXT_CHARS = "abcdefgh XYZ 0123456789 .,;:!?()-/>\n\t"


def esc(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def quoted(v):
    """A value quoted as xmlstarlet el -v quotes it."""
    return '"%s"' % v if "'" in v else "'%s'" % v


def tree_lines(root):
    out = []

    def walk(e, path):
        p = (path + "/" if path else "") + e.tag
        attrs = " and ".join("@%s=%s" % (k, quoted(v)) for k, v in e.attrib.items())
        out.append("E " + p + ("[" + attrs + "]" if attrs else ""))
        out.append("T " + esc((e.text or "") + "".join(c.tail or "" for c in e)))
        for c in e:
            walk(c, p)

    walk(root, "")
    return out


def rand_text(r, n):
    return "".join(r.choice(TEXT_CHARS) for _ in range(n))


def element(r, depth):
    name = r.choice(TABLE + OTHERS)
    attrs = r.sample(ATTRS, r.randint(0, 4))
    s = "<" + name
    for a in attrs:
        q = r.choice("'\"")
        s += "%s%s%s=%s%s%s%s" % (r.choice([" ", "  ", "\n"]), a, r.choice(["", " "]), r.choice(["", " "]), q,
                                  "".join(r.choice(VALUE_CHARS) for _ in range(r.randint(0, 12))), q)
    if r.random() < 0.2:
        return s + r.choice(["/>", " />"])
    s += ">"
    for _ in range(r.randint(0, 4 if depth < 6 else 0)):
        k = r.random()
        if k < 0.35:
            s += rand_text(r, r.choice([1, 5, 30, 900]))
        elif k < 0.45:
            s += "<!--" + rand_text(r, 10).replace("-", "") + "-->"
        else:
            s += element(r, depth + 1)
    return s + "</" + name + r.choice(["", " "]) + ">"


def gen(d, n, seed):
    r = random.Random(seed)
    for i in range(n):
        doc = ""
        if r.random() < 0.5:
            doc += "<?xml version='1.0'?>\n"
        if r.random() < 0.3:
            doc += "<!-- top -->\n"
        doc += element(r, 0) + r.choice(["", "\n"])
        name = os.path.join(d, "ok_%03d.xml" % i)
        with open(name, "w") as f:
            f.write(doc)
        with open(name[:-4] + ".et", "w") as f:
            f.write("\n".join(tree_lines(ET.fromstring(doc))) + "\n")
    bad = {"end_tag": "<p><td>x</tr></p>", "name": "<p><-x/></p>", "unquoted": "<p id=1>x</p>",
           "missing_end": "<html><body><p>x</p></body>", "name_digit": "<1p/>"}
    for k, v in bad.items():
        with open(os.path.join(d, "bad_%s.xml" % k), "w") as f:
            f.write(v)


def html(d, limit):
    found = []
    for base, _, files in os.walk("/usr/share/doc"):
        found += [os.path.join(base, f) for f in files if f.endswith(".html")]
    kept = 0
    for src in sorted(found):
        if kept >= limit:
            break
        res = subprocess.run(["xmllint", "--html", "--xmlout", "--nowarning", "--noblanks", src],
                             capture_output=True, text=True, errors="replace")
        xml = res.stdout
        # Inside the subset: no entities or character references, no CDATA or namespaces, tags
        # and nesting within the parser's work area, no ">" in attribute values.
        if res.returncode != 0 or not xml or "&" in xml or "<![" in xml or "xmlns" in xml or " xml:" in xml:
            continue
        tags = re.findall(r"<[^>]*>", xml)
        if any(len(t) > 600 for t in tags) or re.search(r"=\"[^\"]*>[^\"]*\"", xml):
            continue
        try:
            root = ET.fromstring(xml)
        except ET.ParseError:
            continue
        depth = max(len(p) for p in paths(root))
        if depth > 28 or any(len(e.attrib) > 30 for e in root.iter()):
            continue
        name = os.path.join(d, "html_%03d.xml" % kept)
        with open(name, "w") as f:
            f.write(xml)
        with open(name[:-4] + ".et", "w") as f:
            f.write("\n".join(tree_lines(root)) + "\n")
        with open(name[:-4] + ".src", "w") as f:
            f.write(src)
        kept += 1


def paths(root, up=()):
    here = up + (root.tag,)
    yield here
    for c in root:
        yield from paths(c, here)


if __name__ == "__main__":
    if sys.argv[1] == "gen":
        gen(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        html(sys.argv[2], int(sys.argv[3]))
