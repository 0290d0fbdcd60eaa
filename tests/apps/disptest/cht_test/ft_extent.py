#!/usr/bin/python3
# FreeType's own extent of a flat text, through its Python binding: the outlines' control boxes
# laid along the pen (16.16 advances, whole pixels taken down), as width and height plus 2 each.
import sys

import freetype

font, points, ppi, text = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
face = freetype.Face(font)
face.set_char_size(points * 64, points * 64, ppi, ppi)
pen = 0
x_min = y_min = x_max = y_max = 0
for ch in text:
    face.load_char(ch, 0x20800)
    box = face.glyph.outline.get_cbox()
    px = pen >> 16
    x_min, x_max = min(x_min, px + (box.xMin >> 6)), max(x_max, px + (box.xMax >> 6))
    y_min, y_max = min(y_min, box.yMin >> 6), max(y_max, box.yMax >> 6)
    pen += face.glyph.advance.x * 1024
print(x_max - x_min + 2, y_max - y_min + 2)
