// Raster text in the resource library's bitmap fonts: text widths, and text drawn at the
// canvas's current point with justification, a cut-off width, margins, background boxes,
// character spacing, a minimum character width and the slashed zero.
#include <cstdarg>
#include <cstddef>

#include "gfx.h"
#include "gfx_int.h"

namespace {

// Library-wide: whether zeros are drawn with the substitute glyph, and its code.
bool g_slashed_zero;
uint8_t g_zero_code;

// Byte offsets into the font resource. Entries from OFS_GLYPHS on take four bytes each: a 24-bit
// offset into the area at OFS_AREA, then the advance width.
constexpr int OFS_KIND = 2, OFS_REFUSE = 3, OFS_AREA = 16, OFS_CELL = 22, OFS_ASCENT = 24, OFS_LEADING = 26,
              OFS_SPACING = 28, OFS_COUNT = 32, OFS_FIRST = 34, OFS_DEFAULT = 35, OFS_GLYPHS = 36;
// Each bit announces one more variadic argument of GFX_text; when both are set, the margins word
// must come first.
constexpr uint32_t BIT_MARGINS = 1u << 30, BIT_ZERO = 1u << 31;

uint16_t rd16(const uint8_t* p, int o) { return uint16_t(p[o] | p[o + 1] << 8); }
uint32_t rd32(const uint8_t* p, int o) { return uint32_t(rd16(p, o)) | uint32_t(rd16(p, o + 2)) << 16; }

struct Glyph {
  const uint8_t* rows;  // cell-height rows of (adv + 7) / 8 bytes
  int32_t adv;
};

// Codes outside the font's range take the glyph at font[OFS_DEFAULT], which is a table index and
// not a character code. With first code 32 and 96 glyphs, code 65 gives entry 33, and code 200
// gives 168, so the default is used.
Glyph lookup(const uint8_t* font, uint8_t code) {
  uint32_t index = uint32_t(code) - font[OFS_FIRST];
  if (code < font[OFS_FIRST] || index >= rd16(font, OFS_COUNT)) index = font[OFS_DEFAULT];
  const uint8_t* e = font + OFS_GLYPHS + 4 * index;
  const uint32_t off = rd16(e, 0) | uint32_t(e[2]) << 16;
  return {font + rd32(font, OFS_AREA) + off, e[3]};
}

// The field is stored plus one so that zero can mean the font's own spacing: 1 asks for no spacing
// at all, 4 for three pixels.
int32_t spacing_of(const uint8_t* font, uint32_t flags) {
  const uint32_t bits = (flags >> 16) & 0x3F;
  return bits ? int32_t(bits) - 1 : rd16(font, OFS_SPACING);
}

int32_t min_width_of(uint32_t flags) { return int32_t((flags >> 22) & 0xFF); }

// Without a word, or with word 0, the substitute zero is allowed. Word 2 refuses it only for text
// that mixes ASCII letters and digits, so "100" gets it and "A10" does not; other values refuse
// it.
bool zeros_allowed(const char* text, bool have_word, uint32_t word) {
  if (!have_word || word == 0) return true;
  if (word != 2) return false;
  bool letters = false, digits = false;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    letters |= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    digits |= c >= '0' && c <= '9';
  }
  return !(letters && digits);
}

// Fills columns [x0, x1) of rows [y0, y1) with one colour, clipped (nothing for none).
void fill_cols(GFX_ctx* c, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint16_t col) {
  if (x1 <= x0 || y1 <= y0) return;
  gfx_area(c, x0, y0, x1 - x0, y1 - y0, true, col, col);
}

// Glyph rows [r0, r1) of the cell at column x, cell top y: set bits in the foreground, clear bits
// in the background.
void draw_glyph(GFX_ctx* c, const Glyph& g, int32_t x, int32_t cell_top, int32_t r0, int32_t r1) {
  const int32_t bpr = (g.adv + 7) / 8;
  const int32_t left = c->clip_left, right = left + c->clip_width, top = c->clip_top, bottom = top + c->clip_height;
  // The glyph's columns and rows inside the clip rectangle, once for the whole glyph.
  const int32_t k0 = x < left ? left - x : 0, k1 = x + g.adv > right ? right - x : g.adv;
  // r0 and r1 stay relative to the cell, so the bitmap row is cell_top + r while the glyph row is
  // r itself.
  if (cell_top + r0 < top) r0 = top - cell_top;
  if (cell_top + r1 > bottom) r1 = bottom - cell_top;
  if (k0 >= k1 || r0 >= r1) return;
  c->dirty = 1;
  const uint16_t fg = c->fg_color, bg = c->bg_color;
  const bool draw_fg = !gfx_is_none(fg), draw_bg = !gfx_is_none(bg);
  for (int32_t r = r0; r < r1; ++r) {
    const uint8_t* bits = g.rows + r * bpr;
    // d stands for cell column 0, which may lie left of the clip rectangle or even of the bitmap;
    // only d[k0] to d[k1 - 1] may be touched.
    uint8_t* d = c->bm->pixels + size_t(cell_top + r) * c->bm->stride + x;
    for (int32_t k = k0; k < k1; ++k) {
      // The lowest bit of each byte is its leftmost pixel.
      if ((bits[k >> 3] >> (k & 7)) & 1) {
        if (draw_fg) d[k] = uint8_t(fg);
      } else if (draw_bg) {
        d[k] = uint8_t(bg);
      }
    }
  }
}

}  // namespace

extern "C" void GFX_set_slashed_zero(uint8_t on, uint8_t code) {
  g_slashed_zero = on != 0;
  g_zero_code = code;
}

// Returns true when there is no glyph to give, at the end of the text or for an unusable font, and
// leaves *text alone; false means one character was consumed. A caller can therefore loop until
// true.
extern "C" bool GFX_font_glyph(const uint8_t* font, const char** text, const uint8_t** data, int32_t* adv,
                               uint8_t zero_ok) {
  if (!font || !text || !*text || **text == 0 || font[OFS_KIND] != 0) return true;
  uint8_t code = static_cast<uint8_t>(**text);
  ++*text;
  if (code == '0' && zero_ok && g_slashed_zero) code = g_zero_code;
  const Glyph g = lookup(font, code);
  if (data) *data = g.rows;
  if (adv) *adv = g.adv;
  return false;
}

extern "C" int32_t GFX_text_width(const uint8_t* font, const char* text, uint32_t flags) {
  if (!font || !text || font[OFS_KIND] != 0) return 0;
  const int32_t s = spacing_of(font, flags), m = min_width_of(flags);
  int32_t sum = 0;
  for (const char* p = text; *p; ++p) {
    // Spacing goes between characters, so none is added while the sum is still zero. Advances 5
    // and 7 with spacing 1 and minimum width 6 give 6 + 1 + 7 = 14.
    if (sum > 0) sum += s;
    const int32_t adv = lookup(font, static_cast<uint8_t>(*p)).adv;
    sum += adv > m ? adv : m;
  }
  return sum;
}

extern "C" int32_t GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...) {
  uint32_t margins = 0, zero_word = 0;
  va_list ap;
  va_start(ap, flags);
  // Which words are read depends on the flags alone, so a caller that sets a bit must pass its
  // argument.
  if (flags & BIT_MARGINS) margins = va_arg(ap, uint32_t);
  if (flags & BIT_ZERO) zero_word = va_arg(ap, uint32_t);
  va_end(ap);
  if (!ctx || !font || !text || width < 0) return 0;
  if (font[OFS_REFUSE] & 3) return 0;  // stroke fonts are not drawn here
  int32_t lm, rm, tm, bmg;
  if (flags & BIT_MARGINS) {
    lm = margins & 0xFF;
    rm = (margins >> 8) & 0xFF;
    tm = (margins >> 16) & 0xFF;
    bmg = margins >> 24;
  } else {
    lm = (flags >> 4) & 7;
    rm = (flags >> 7) & 7;
    tm = (flags >> 10) & 7;
    bmg = (flags >> 13) & 7;
  }
  const bool slash = g_slashed_zero && zeros_allowed(text, (flags & BIT_ZERO) != 0, zero_word);

  const int32_t H = rd16(font, OFS_CELL), A = rd16(font, OFS_ASCENT), L = rd16(font, OFS_LEADING);
  const int32_t N = GFX_text_width(font, text, flags), W = width == 0 ? N : width;
  // The current point lies on the last of the A ascent rows: with base 100 and A 12 the cell
  // starts at row 89.
  const int32_t cx = ctx->cur_x + ctx->org_x, base = ctx->cur_y + ctx->org_y, cell_top = base - A + 1;
  int32_t box_left, start;
  // 0 ends the text at the current point, 1 centres it and the rest start there. For N 20 and cx
  // 100, mode 0 starts at column 81, so the last column is 100.
  switch (flags & 3) {
    case 0:
      box_left = cx + 1 - W;
      start = cx - N + 1;
      break;
    case 1:
      box_left = cx - W / 2;
      start = cx - N / 2;
      break;
    default:
      box_left = start = cx;
      break;
  }
  const int32_t cut = W < N ? W : N;
  const uint32_t box = flags & 0xC;
  int32_t row0 = 0, row1 = H;  // glyph rows drawn, in cell rows
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color;
  if (box) {
    const int32_t top = cell_top + L - tm, bottom = cell_top + A + bmg;  // with the margins
    const int32_t bx = box_left - lm, bw = W + lm + rm;
    // A top margin no larger than the leading crops the glyph rows instead of reaching above the
    // cell: L 3 and tm 1 give row0 = 2, while tm 5 gives row0 = 0 and two extra rows above.
    row0 = top - cell_top < 0 ? 0 : top - cell_top;
    row1 = bottom - cell_top > H ? H : bottom - cell_top;
    // Only this box value paints a background; the other nonzero ones just limit the glyph rows.
    if (box == 4) {
      const uint16_t fill_mode = ctx->fill_mode, fill_fg = ctx->fill_fg;
      ctx->fill_mode = 3;
      ctx->fill_fg = bg;
      if (tm > L) fill_cols(ctx, bx, bx + bw, top, cell_top, bg);
      if (bmg > H - A) fill_cols(ctx, bx, bx + bw, cell_top + H, bottom, bg);
      fill_cols(ctx, bx, start, cell_top + row0, cell_top + row1, bg);
      const int32_t right_from = W < N ? start + W : start + N;
      const int32_t right_to = W < N ? right_from + rm : bx + bw;
      fill_cols(ctx, right_from, right_to, cell_top + row0, cell_top + row1, bg);
      ctx->fill_mode = fill_mode;
      ctx->fill_fg = fill_fg;
    }
  }

  const uint16_t line_mode = ctx->line_mode;
  ctx->line_mode = 3;
  const int32_t s = spacing_of(font, flags), m = min_width_of(flags);
  // With no foreground the gaps stay unpainted, although draw_glyph still paints clear bits in the
  // background.
  const bool fill_blanks = !gfx_is_none(fg);
  int32_t pos = 0, trail = 0;
  if (font[OFS_KIND] == 0) {
    for (const char* p = text; *p; ++p) {
      uint8_t code = static_cast<uint8_t>(*p);
      if (slash && code == '0') code = g_zero_code;
      const Glyph g = lookup(font, code);
      // A narrow glyph is centred in the minimum width, the odd pixel going after it: advance 5 in
      // width 8 gets 1 before and 2 after.
      const int32_t lead = g.adv < m ? (m - g.adv) / 2 : 0, own_trail = g.adv < m ? m - g.adv - lead : 0;
      const int32_t gap = (p != text ? s + trail : 0) + lead;
      // Characters are drawn whole or not at all. The glyph's own trailing padding is not counted
      // here, since it only joins the next gap or the returned width.
      if (pos + gap + g.adv > cut) break;
      if (fill_blanks) fill_cols(ctx, start + pos, start + pos + gap, cell_top + row0, cell_top + row1, bg);
      draw_glyph(ctx, g, start + pos + gap, cell_top, row0, row1);
      pos += gap + g.adv;
      trail = own_trail;
    }
  }
  if (pos < cut && fill_blanks) fill_cols(ctx, start + pos, start + cut, cell_top + row0, cell_top + row1, bg);
  const int32_t drawn = pos + trail;
  // Leaves the current point just after the drawn text, so a left-justified call can continue from
  // it; cur_y is unchanged.
  ctx->cur_x = int16_t(start + drawn - ctx->org_x);
  ctx->line_mode = line_mode;
  return drawn;
}
