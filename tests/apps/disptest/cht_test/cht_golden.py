#!/usr/bin/env python3
"""The expected logs of the chart drawing-layer tests whose every line is a result with its
expected code: each check logs "returned" equal to "expected". Writes one file per test into the
directory given (the committed files are rewritten by `ninja cht_test_regen`).

The font test's text extents are the card font's own: FreeType, through its Python binding,
measures each text as the text layer does (glyphs loaded with the layer's flags, turned by its
fixed-point matrix, control boxes laid along the pen), while the page's own constants stay beside
them as the expected extents of its plain measures."""
import ctypes
import os
import sys

import freetype
import freetype.raw as ftr


def err(op, reason):
    return -(op * 256 - reason)


def line(check, code, point=None):
    text = "Function on line %d returned: 0x%x, expected: 0x%x\r\n" % (check, code & 0xFFFFFFFF, code & 0xFFFFFFFF)
    if point is not None:
        text += "Current pen location after call on line %d: ( %d, %d ), expected: ( %d, %d )\r\n" % (
            (check,) + point + point)
    return text


# Clipping regions: the checks of the run in order, with their expected codes.
CLIP_RGN = [
    (248, 1), (260, err(17, -9)), (278, err(17, -9)), (295, err(17, -14)), (315, 1), (344, 1),
    (359, 1), (363, 1), (367, 1), (371, 1), (375, 1), (381, 1), (387, 1), (399, 1), (407, 1),
    (420, 1), (427, 1), (441, 1), (448, 1), (463, 1), (476, 1), (480, 1),
]

# Failed memory: with no pool, then with the pool filled to a few free bytes.
FAILED_MEM = [
    (3866, err(9, -1)), (3878, err(17, -9)), (3892, err(10, -1)), (3906, err(11, -1)), (3920, err(21, -14)),
    (3934, err(45, -1)), (3948, err(5, -1)), (3962, err(6, -1)), (3972, 1), (3980, err(40, -1)), (3991, 1),
    (4014, err(37, -14)), (4029, err(36, -14)), (4055, err(39, -14)), (4069, err(38, -1)),
    (4093, err(9, -1)), (4109, err(9, -14)), (4125, 1), (4128, err(17, -14)), (4151, err(17, -14)),
    (4167, 1), (4170, err(17, -14)), (4201, err(11, -14)), (4217, err(10, -1)), (4233, err(10, -14)),
    (4256, err(38, -14)), (4273, err(38, -14)), (4312, err(36, -14)), (4340, err(37, -14)),
    (4362, err(39, -14)), (4382, err(21, -14)), (4410, err(40, -1)), (4433, err(40, -1)), (4455, err(21, -14)),
]

# Arcs, ellipses and polygons.
DRAW_ARC = [
    (1131, err(35, -9)), (1167, err(35, -9)), (1206, 1), (1238, 1), (1260, 1), (1285, err(35, -9)),
    (1309, err(35, -9)), (1344, 1), (1361, 1), (1390, 1), (1408, 1), (1435, 1), (1461, 1), (1487, 1),
]
DRAW_ELLIPSE = [
    (2264, err(36, -9)), (2290, err(36, -9)), (2318, 1), (2339, 1), (2366, 1), (2389, 1), (2416, 1), (2429, 1),
]
# Chords and pies: the same rows, each with its own numbers; F is the shape's bad-argument code.
CHORD_PIE = [
    (1697, 2646, "F"), (1727, 2676, "F"), (1762, 2711, 1), (1790, 2739, 1), (1818, 2768, 1), (1846, 2787, 1),
    (1871, 2813, "F"), (1895, 2843, "F"), (1932, 2880, 1), (1949, 2897, 1), (1983, 2930, 1), (2003, 2949, 1),
    (2034, 2980, 1), (2062, 2997, 1), (2091, None, 1),
]
DRAW_CHORD = [(c, err(37, -9) if e == "F" else e) for c, _, e in CHORD_PIE]
DRAW_PIE = [(p, err(39, -9) if e == "F" else e) for _, p, e in CHORD_PIE if p is not None]
DRAW_POLYGON = [
    (3071, err(38, -9)), (3103, 1), (3117, 1), (3131, 1), (3145, 1), (3163, 1), (3179, 1), (3197, 1),
    (3212, err(23, -9)), (3223, err(23, -9)), (3245, err(38, -9)), (3268, 1), (3275, 1), (3288, err(38, -9)),
    (3311, 1), (3327, 1), (3343, 1), (3359, 1), (3371, 1), (3383, err(38, -9)), (3398, 1),
]

# Move-to and line-to: the current point after each call that names one.
LINE_MOVE_TO = [
    (5373, 1), (5385, 1, (0, 0)), (5401, 1, (-25, -65)), (5417, 1, (400, 356)), (5442, 1, (300, 200)),
    (5458, 1, (400, 100)), (5474, 1, (100, 100)), (5490, 1, (-100, -100)), (5506, 1, (-100, -100)),
    (5522, 1, (500, 500)), (5538, 1, (500, 500)), (5556, 1, (500, 300)), (5572, 1, (500, 40)),
    (5595, 1, (200, 600)), (5611, 1, (200, 600)), (5627, 1, (600, 500)), (5643, 1, (600, 500)),
    (5671, err(33, -9), (600, 500)), (5694, err(34, -9), (600, 500)), (5726, err(22, -9)), (5737, err(22, -9)),
]

# Ellipse and rectangle regions: a handle line after a creation ("valid"), an extents line after
# a box ("box", its four values).
def valid(check):
    return "Function on line %d returned valid handle: TRUE, expected: TRUE\r\n" % check


def box(check, b):
    return "Region extents returned by line %d: %d, %d, %d, %d, expected: %d, %d, %d, %d\r\n" % ((check,) + b + b)


ELLIPSE_RECT_RGN = [
    line(3475, 1) + valid(3475), line(3488, err(20, -9)), line(3499, err(20, -9)),
    line(3515, 1) + box(3515, (100, 100, 150, 150)), line(3549, 1), line(3559, 1),
    line(3576, 1) + valid(3576), line(3587, 1) + box(3587, (100, 100, 150, 150)), line(3621, 1), line(3631, 1),
    line(3645, 1) + valid(3645), line(3657, 1), line(3667, 1),
    line(3685, err(9, -14)), line(3706, 1), line(3715, 1), line(3723, 1), line(3735, err(9, -9)),
    line(3754, err(11, -9)),
]

# Region combination: "point" lines after a point-in-region check.
def point(check, inside):
    flag = "TRUE" if inside else "FALSE"
    return "Function on line %d returned point in region: %s, expected: %s\r\n" % (check, flag, flag)


COMBINE_RGN = [line(c, 1) + valid(c) for c in (566, 572)] + [line(578, 1)] + \
    [line(c, 1) + valid(c) for c in (591, 597)] + [line(608, 1) + point(608, True), line(614, 1)] + \
    [line(c, 1) + valid(c) for c in (627, 633)] + [line(644, 1) + point(644, False), line(650, 1)] + \
    [line(c, 1) + valid(c) for c in (666, 672, 678)] + [line(684, 1)] + \
    [line(c, 1) + valid(c) + line(c + 6, 1) for c in (697, 710, 723, 736)] + \
    [line(749, 1) + valid(749), line(763, 1) + box(763, (50, 100, 200, 220)), line(792, 1), line(800, 1)] + \
    [line(c, err(18, -14)) for c in (830, 843, 854, 865, 876, 887)] + [line(898, err(18, -9)), line(925, err(19, -9))]

# File module: the handle, size, length and read lines that follow a result.
def handle(check, valid_expected):
    flag = "TRUE" if valid_expected else "FALSE"
    return "Function on line %d returned valid handle: %s, expected: %s\r\n" % (check, flag, flag)


def size(check, n):
    return "Function on line %d returned size: %d, expected: %d\r\n" % (check, n, n)


def length(check, n):
    return "Function on line %d returned length: %d, expected: %d\r\n" % (check, n, n)


def read(check):
    return "Function on line %d read was correct: TRUE, expected: TRUE\r\n" % check


FILE = [
    line(4556, err(45, -9)) + handle(4556, False), line(4562, err(45, -2)) + handle(4562, False),
    line(4571, 1) + handle(4571, True), line(4580, 1) + handle(4580, True), line(4589, err(45, -9)),
    line(4606, 1) + size(4606, 0), line(4614, 1) + size(4614, 15), line(4620, 1) + size(4620, 15),
    line(4626, err(46, -9)), line(4640, 1) + length(4640, 0), line(4646, 1) + length(4646, 11),
    line(4652, err(55, -9)),
    line(4669, 1), line(4681, 1) + read(4681), line(4687, 1), line(4690, 1) + read(4690), line(4699, 1),
    line(4702, 1) + read(4702), line(4711, 1), line(4714, 1), line(4717, 1) + read(4717), line(4726, 1),
    line(4730, 1) + read(4730),
    line(4741, 1), line(4750, err(47, -9)), line(4754, err(47, -9)), line(4758, 1), line(4761, 1) + read(4761),
    line(4767, 1), line(4770, 1) + read(4770), line(4776, err(47, -9)), line(4780, 1), line(4783, err(48, -3)),
    line(4787, 1), line(4790, 1) + read(4790), line(4796, err(47, -9)), line(4803, err(47, -14)),
    line(4810, err(47, -9)), line(4814, err(48, -9)),
    line(4823, err(47, -9)), line(4827, err(48, -9)), line(4831, err(46, -9)),
    line(4850, 1), line(4853, err(48, -3)), line(4862, err(47, -9)), line(4865, err(46, -9)),
    line(4868, err(48, -9)), line(4890, err(49, -9)), line(4903, err(46, -10)),
    line(4920, 1), line(4923, 1), line(4926, err(49, -9)),
]

# Miscellaneous: the stock object's delete flag after its query.
MISC = [line(c, 1) for c in (5820, 5824, 5828)] + [
    line(5838, err(16, -14)), line(5856, err(8, -9)), line(5871, err(31, -14)), line(5888, 1),
    line(5896, err(3, -9)),
    line(5915, 1) + "Function on line 5914 set shouldDelete: FALSE, expected: FALSE\r\n",
    line(5931, err(16, -14)), line(5943, err(8, -9)), line(5958, err(4, -9)),
]

# Pens and brushes: four rounds of the same figures (the logged steps of each, in order), then the
# argument checks.
PEN_BRUSH_ROUNDS = [
    (6075, 6079, 6094, 6098, 6117, 6121, 6125, 6129, 6133, 6139, 6145, 6153, 6161),
    (6205, 6209, 6224, 6228, 6247, 6251, 6255, 6259, 6263, 6269, 6275, 6283, 6291),
    (6335, 6339, 6354, 6358, 6377, 6381, 6385, 6389, 6393, 6399, 6405, 6413, 6421),
    (6465, 6469, 6484, 6488, 6507, 6511, 6515, 6519, 6523, 6529, 6535, 6543, 6551),
]
PEN_BRUSH = [(c, 1) for r in PEN_BRUSH_ROUNDS for c in r] + [
    (6576, 1), (6580, 1), (6584, err(13, -9)), (6595, err(14, -9)), (6606, err(13, -9)), (6617, err(14, -9)),
    (6640, err(5, -9)), (6651, err(6, -9)), (6662, err(5, -9)), (6673, err(6, -9)), (6684, err(13, -9)),
    (6695, err(14, -9)),
]

# Polygon regions: the star's handle and extents lines, then create, fill and delete triples.
POLYGON_RGN = [
    line(6777, 1) + valid(6777), line(6790, err(20, -9)), line(6801, err(20, -9)),
    line(6817, 1) + box(6817, (100, 61, 200, 160)), line(6851, 1), line(6857, 1),
    line(6875, 1) + valid(6875), line(6886, 1), line(6892, 1),
    line(6907, 1) + valid(6907), line(6921, 1), line(6927, 1), line(6945, err(10, -9)),
] + [line(c, 1) for c in (6967, 6976, 6980, 6995, 7004, 7008)] + [line(7021, err(10, -9)), line(7040, err(10, -9))] + \
    [line(c, 1) for c in (7062, 7071, 7075, 7090, 7099, 7103, 7118, 7127, 7131, 7146, 7155, 7159)] + \
    [line(7171, err(10, -9)), line(7190, err(10, -9)), line(7209, err(21, -9))]

# Rasters: the card's one-bit rasters, the refused ones, the in-memory chart file.
RASTER = [
    (7277, 1), (7291, 1), (7306, 1), (7314, 1), (7322, 1), (7337, 1), (7350, 1), (7354, 1), (7361, 1),
    (7369, err(42, -9)), (7374, err(40, -9)), (7378, err(40, -12)), (7383, err(40, -2)), (7387, err(40, -12)),
    (7402, 1), (7406, 1), (7410, 1), (7419, err(40, -12)), (7431, err(43, -9)), (7435, err(41, -9)),
    (7439, err(44, -9)),
]

# Font and text: the card's Font11.jtf is Liberation Sans.
FONT_FILE = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
DISPLAY_PPI = 124
LOAD_BASE, LOAD_AUTOHINT, LOAD_PEDANTIC = 0x20800, 0x20, 0x80  # bold and italic load hinted otherwise


def q15(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def series_sin(x, x2):
    a = q15(0x7FFF - (x2 * 24966 >> 20))
    b = q15(q15(a * x2 >> 15) * 26214 >> 19)
    c = q15(0x7FFF - b)
    d = q15(q15(c * x2 >> 15) * 21845 >> 17)
    return q15(x * q15(0x7FFF - d) >> 15)


def series_cos(x2):
    a = q15(0x7FFF - (x2 * 17476 >> 19))
    b = q15(q15(a * x2 >> 15) * 21845 >> 18)
    return q15(0x7FFF - (q15(0x7FFF - b) * x2 >> 16))


def fx16_sin(angle):
    """The kernel library's Q15 sine of a 16-bit turn."""
    angle &= 0xFFFF
    c = q15(((angle & 0x3FFF) ^ 0x2000) - 0x2000)
    x = q15(c * 25736 >> 13)
    x2 = q15(x * x >> 15)
    return [series_sin(x, x2), series_cos(x2), q15(-series_sin(x, x2)), q15(-series_cos(x2))][((angle + 8192) >> 14) & 3]


def extent(height, escapement, bold, italic, text):
    """A text's extent with a font of the height (in pixels of the page's 96 per inch) and
    escapement (tenths of a degree): width and height plus 2 each."""
    while escapement < 0:
        escapement += 3600
    angle = q15(escapement * 65536 // 3600)
    points = abs(height) * 72 // 96
    if points == 0:
        return 0, 0
    face = freetype.Face(FONT_FILE)
    face.set_char_size(points * 64, points * 64, DISPLAY_PPI, DISPLAY_PPI)
    c, s = fx16_sin(angle + 0x4000), fx16_sin(angle)
    turn = ftr.FT_Matrix(2 * c, -2 * s, 2 * s, 2 * c)
    flags = LOAD_BASE | (LOAD_AUTOHINT if bold else 0) | (LOAD_PEDANTIC if italic else 0)
    pen_x = pen_y = x_min = y_min = x_max = y_max = 0
    for ch in text:
        face.load_char(ch, flags)
        glyph = ftr.FT_Glyph()
        ftr.FT_Get_Glyph(face.glyph._FT_GlyphSlot, ctypes.byref(glyph))
        if angle:
            ftr.FT_Glyph_Transform(glyph, ctypes.byref(turn), None)
        box = ftr.FT_BBox()
        ftr.FT_Glyph_Get_CBox(glyph, 0, ctypes.byref(box))
        px, py = pen_x >> 16, pen_y >> 16
        x_min, x_max = min(x_min, px + (box.xMin >> 6)), max(x_max, px + (box.xMax >> 6))
        y_min, y_max = min(y_min, py + (box.yMin >> 6)), max(y_max, py + (box.yMax >> 6))
        pen_x += glyph.contents.advance.x
        pen_y += glyph.contents.advance.y
        ftr.FT_Done_Glyph(glyph)
    return x_max - x_min + 2, y_max - y_min + 2


def extents(check, got, expected):
    return "Function on line %d returned extents of: 0x%x, 0x%x, expected: 0x%x, 0x%x\r\n" % (
        (check,) + got + expected)


BOLD_TEXT, ITALIC_TEXT = "Hello World! - bold", "Hello World! - italic"


def measured(check, height, escapement, bold, italic, page):
    """A measure of the bold text with a temporary font, beside the page's constants."""
    return line(check, 1) + extents(check, extent(height, escapement, bold, italic, BOLD_TEXT), page)


def text_test(escapement):
    """The text test at one rotation: both measures of each text are the same font's."""
    bold = extent(20, escapement, True, False, BOLD_TEXT)
    italic = extent(20, escapement, False, True, ITALIC_TEXT)
    return [line(c, 1) for c in (7505, 7509, 7513, 7517, 7521, 7525, 7536, 7540, 7550, 7558, 7568, 7576, 7586,
                                 7596, 7605, 7615, 7625, 7635, 7645, 7656)] + [
        line(7671, 1) + extents(7671, bold, bold), line(7689, err(30, -14)), line(7703, err(30, -9))] + \
        [line(c, 1) for c in (7725, 7732, 7743, 7752)] + [line(7763, 1) + extents(7763, italic, italic)] + \
        [line(c, 1) for c in (7792, 7801, 7812, 7816)] + [line(c, err(32, -9)) for c in (7826, 7840, 7854)] + \
        [line(c, 1) for c in (7871, 7875, 7879, 7883, 7887, 7891)]


def fonts():
    rows = ["Function on line 4997 returned: /mnt/card0, expected: /mnt/card0\r\n", line(5006, 1), line(5014, 1),
            measured(5025, 10, 0, True, True, (89, 10)), line(5031, 1), line(5039, 1), line(5046, err(28, -9)),
            measured(5060, 0, 0, True, True, (0, 0)), line(5079, err(28, -9)),
            measured(5090, 10, 0, True, True, (89, 10)), measured(5105, 10, 0, False, False, (86, 10)),
            measured(5120, 10, 1350, False, False, (69, 66)), measured(5135, 10, -450, False, False, (67, 67)),
            line(5153, 1)]
    for escapement in (0, 450, -450, 1800):
        rows += text_test(escapement)
    return rows + [line(5188, 1)] * 30 + [
        line(5199, err(32, -14)), line(5215, err(7, -14)), line(5231, err(28, -14)), line(5256, err(7, -9)),
        line(5268, err(24, -9)), line(5280, err(25, -9)), line(5291, err(15, -9)), line(5302, err(26, -9))]


LOGS = {
    "misc": ("Test started...\r\n", MISC, "Test stopped.\r\n"),
    "pen_brush": ("Test started...\r\n", PEN_BRUSH, "Painting stopped.\r\n"),
    "polygon_rgn": ("Test started...\r\n", POLYGON_RGN, "Test complete.\r\n"),
    "raster": ("Test started...\r\n", RASTER, "Test stopped.\r\n"),
    "clip_rgn": ("Painting started...\r\n", CLIP_RGN, "Painting stopped.\r\n"),
    "failed_mem": ("Test started...\r\n", FAILED_MEM, "Test stopped.\r\n"),
    "draw_arc": ("Painting started...\r\n", DRAW_ARC, "Painting stopped.\r\n"),
    "draw_chord": ("Painting started...\r\n", DRAW_CHORD, "Painting stopped.\r\n"),
    "draw_pie": ("Painting started...\r\n", DRAW_PIE, "Painting stopped.\r\n"),
    "draw_ellipse": ("Painting started...\r\n", DRAW_ELLIPSE, "Painting stopped.\r\n"),
    "file": ("Test started...\r\n", FILE, "Test stopped.\r\n"),
    "combine_rgn": ("Painting started...\r\n", COMBINE_RGN, "Painting stopped.\r\n"),
    "ellipse_rect_rgn": ("Test started...\r\n", ELLIPSE_RECT_RGN, "Test complete.\r\n"),
    "line_move_to": ("Test started...\r\n", LINE_MOVE_TO, "Painting stopped.\r\n"),
    "draw_polygon": ("Test started...\r\n", DRAW_POLYGON, "Test complete.\r\n"),
    "fonts": ("Test started...\r\n", fonts(), "Test stopped.\r\n"),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: cht_golden.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (start, checks, stop) in LOGS.items():
        text = start + "".join(row if isinstance(row, str) else line(*row) for row in checks) + stop
        with open(os.path.join(out, "cht_mf_test_%s.txt" % name), "w", newline="") as f:
            f.write(text)
    with open(os.path.join(out, "README"), "w") as f:
        f.write("Generated by tests/apps/disptest/cht_test/cht_golden.py: the expected logs, line for line.\n")


if __name__ == "__main__":
    main()
