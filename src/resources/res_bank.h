// resbank: the symbol bitmaps, raster fonts and display texts of the displays, served by
// identifier. Bad identifiers never fail: they give fixed empty results.
#pragma once
#include <cstdint>

#include "gfx_bm.h"

// The font of the map's symbols: the marks of the base map's points by their glyph codes.
enum : uint32_t { FNT_MAP_SYMBOLS = 17 };

extern "C" {
// The bitmap's descriptor; for 258 or more a fixed 1 x 1, 2-bit descriptor (flags 3, stride 1)
// without pixels.
const GFX_bm* BMP_get_bm_def(uint32_t id);
// The bitmap's colour map of 256 palette indexes (0xFFFF: not drawn), or null for 258 or more.
// The maps hold zeros until the kernel's scheduler runs.
const uint16_t* BMP_get_xfrm(uint32_t id);
// The 3-byte info record {reference x, reference y, radius}; three zeros when there is none.
const uint8_t* BMP_get_info(uint32_t id);
// The largest pixel value used, not counting the depth's all-ones value, plus 1.
int32_t BMP_get_bm_color_len(uint32_t id);
// The font record of font 0 to 17 (17: the map's symbol font), or null.
const uint8_t* FNT_get_fnt_hdr(uint32_t id);
// The best text font (0 to 16) for a code page (9999 any), cap height (-1 any) and style code
// (255 any).
uint8_t FNT_pick_font(uint32_t code_page, int32_t cap_height, uint32_t style);
// The text of 0 to 4888; "" otherwise.
const char* TXT_get_string(uint16_t id);

// The library's thread attach: the library's load, a thread's first call of BMP_get_xfrm, and
// every call of this entry (which task threads make when they start) attach the calling thread.
// The first attach after the kernel's scheduler runs fills the colour maps; an attach while it
// does not run marks them for filling again, and so does every new start of the scheduler (a
// boot again after a power cycle clears the palette the maps were filled from).
void res_thread_attach();
}
