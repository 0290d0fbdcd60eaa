#!/usr/bin/python3
# FreeType's own monochrome glyphs of a text, through its Python binding: for every character
# one line "advance_16_16 left top rows width pitch hexbytes", the glyph loaded with the given
# load flags at the given size and resolution and rendered in monochrome.
import sys

import freetype

font, size, ppi, flags, text = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4], 0), sys.argv[5]
face = freetype.Face(font)
face.set_char_size(size * 64, 0, ppi, ppi)
for ch in bytes.fromhex(text):
    face.load_char(ch, flags)
    adv = face.glyph.advance.x * 1024  # as FreeType's glyph records it: 26.6 to 16.16
    glyph = face.glyph.get_glyph()
    bg = glyph.to_bitmap(freetype.FT_RENDER_MODE_MONO, 0, True)
    b = bg.bitmap
    print(adv, bg.left, bg.top, b.rows, b.width, b.pitch, bytes(b.buffer).hex() or "-")
