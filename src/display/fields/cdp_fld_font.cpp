// The field font table: eight slots of a style-1 and a style-2 resource font in code page 1252,
// filled at task start by size, with the widths that number fields lay out with.
#include <cstring>

#include "cdp_fld.h"
#include "res_bank.h"

namespace {

// Resolves the font slot packed in a text style to two resource fonts and their cached widths.
// cdp_fld_init_fonts has to run first: it clears the shared table, then fills the slots named in
// FONT_ROWS and measures their second font, so that the getters only index the table. A slot
// outside those rows keeps null fonts, which the metric readers turn into 0.
constexpr uint32_t CODE_PAGE = 1252;
constexpr int OFS_CELL = 22, OFS_ASCENT = 24, OFS_TOP = 26, OFS_SPACING = 28;

// The slots that the start-up fills: the text style with the slot in bits 10-13, the font size.
struct font_row {
  uint32_t style;
  int32_t size;
};
const font_row FONT_ROWS[CDP_FLD_FONT_ROWS] = {
    {0u << 10, 7}, {1u << 10, 9}, {2u << 10, 12}, {3u << 10, 13},
    {4u << 10, 15}, {5u << 10, 17}, {6u << 10, 18}, {7u << 10, 23},
};

// Reads a little-endian 16-bit header value byte by byte, so the offset needs no alignment; a null
// font gives 0.
int32_t rd16(const uint8_t* f, int o) { return f ? f[o] | f[o + 1] << 8 : 0; }

int32_t char_width(const uint8_t* font, uint8_t c) {
  const char s[2] = {static_cast<char>(c), 0};
  return GFX_text_width(font, s, 0);
}

uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

extern "C" {

cdp_fld_font_slot cdp_fld_font_tbl[CDP_FLD_FONT_SLOTS];

int32_t cdp_fld_fnt_cell_h(const uint8_t* font) { return rd16(font, OFS_CELL); }
int32_t cdp_fld_fnt_ascent(const uint8_t* font) { return rd16(font, OFS_ASCENT); }
int32_t cdp_fld_fnt_top(const uint8_t* font) { return rd16(font, OFS_TOP); }
int32_t cdp_fld_fnt_spacing(const uint8_t* font) { return rd16(font, OFS_SPACING); }

// The counter is wider than a byte so that a last of 255 still ends the loop; a first above last
// gives 0.
int32_t cdp_max_char_width(uint8_t first, const uint8_t* font, uint8_t last) {
  int32_t w = 0;
  for (uint32_t c = first; c <= last; ++c) {
    const int32_t cw = char_width(font, static_cast<uint8_t>(c));
    if (cw > w) w = cw;
  }
  return w;
}

void cdp_fld_init_fonts(void) {
  memset(cdp_fld_font_tbl, 0, sizeof cdp_fld_font_tbl);
  for (const font_row& r : FONT_ROWS) {
    cdp_fld_font_slot& s = cdp_fld_font_tbl[(r.style >> CDP_STYLE_SLOT_SHIFT) & 0xF];
    s.id1 = FNT_pick_font(CODE_PAGE, r.size, 1);
    s.id2 = FNT_pick_font(CODE_PAGE, r.size, 2);
    s.font1 = FNT_get_fnt_hdr(s.id1);
    s.font2 = FNT_get_fnt_hdr(s.id2);
    // The three widths are measured in font2, so its header must be fetched before them.
    s.dot_w = clamp_byte(char_width(s.font2, '.'));
    s.max_w = clamp_byte(cdp_max_char_width(' ', s.font2, '_'));
    s.digit_w = clamp_byte(cdp_max_char_width('0', s.font2, '9'));
  }
}

const cdp_fld_font_slot* cdp_fld_get_font(uint32_t style) {
  return &cdp_fld_font_tbl[(style >> CDP_STYLE_SLOT_SHIFT) & 0xF];
}

int32_t cdp_fld_get_dot_width(uint32_t style) { return static_cast<int8_t>(cdp_fld_get_font(style)->dot_w); }

int16_t cdp_fld_get_max_char_wdth(uint32_t style) { return static_cast<int16_t>(cdp_fld_get_font(style)->max_w); }

// Packs four bytes, each at least 1: two fixed ones, the top, and the cell height less the ascent.
// Top 3, cell height 20 and ascent 15 give 0x05030101.
uint32_t cdp_fld_get_font_metrics(uint32_t style, uint8_t flag) {
  if (flag) return 0x01010101u;
  const uint8_t* f = cdp_fld_get_font(style)->font2;
  int32_t top = cdp_fld_fnt_top(f), bottom = cdp_fld_fnt_cell_h(f) - cdp_fld_fnt_ascent(f);
  if (top < 1) top = 1;
  if (bottom < 1) bottom = 1;
  return 1u | 1u << 8 | uint32_t(clamp_byte(top)) << 16 | uint32_t(clamp_byte(bottom)) << 24;
}

}
