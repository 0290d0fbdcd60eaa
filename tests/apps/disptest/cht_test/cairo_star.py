#!/usr/bin/python3
# Cairo's fill of a polygon without antialiasing, by its fill rule: prints "x y" for every pixel
# set in a width x height picture. Usage: cairo_star.py RULE W H x0 y0 x1 y1 ... (RULE evenodd|winding)
import sys

import cairo

rule, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pts = [int(v) for v in sys.argv[4:]]
surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
cr = cairo.Context(surface)
cr.set_antialias(cairo.ANTIALIAS_NONE)
# The layer samples a pixel at its corner (x, y), cairo at its centre: the path moves by half a pixel.
cr.translate(0.5, 0.5)
cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if rule == "evenodd" else cairo.FILL_RULE_WINDING)
cr.move_to(pts[0], pts[1])
for i in range(2, len(pts), 2):
    cr.line_to(pts[i], pts[i + 1])
cr.close_path()
cr.fill()
surface.flush()
data, stride = surface.get_data(), surface.get_stride()
for y in range(h):
    for x in range(w):
        if data[y * stride + x]:
            print(x, y)
