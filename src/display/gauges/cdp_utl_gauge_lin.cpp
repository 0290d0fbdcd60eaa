// The linear scale gauge (type 0x2c): a horizontal or vertical scale with its band strip, ticks
// and end labels, and up to three pointers: triangles on either side of the scale line and a
// diamond on it; its own title, or the digital gauge's title and readouts above the scale.
#include <cmath>
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_main.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"

namespace {

constexpr uint32_t FLAG_REV = 0x2, FLAG_TITLE_ALIGN = 0x20000, FLAG_VERT = 0x200000, FLAG_WHITE_NORM = 0x800000,
                   FLAG_CYAN_FIRST = 0x1000000;
constexpr uint32_t ALIGN_RIGHT = 0x4000, ALIGN_CENTRE = 0x8000, ALIGN_BITS = 0xc000;
constexpr int32_t DGTL_ROWS = 26;
constexpr uint32_t WHITE = 15, BLACK = 1, RED = 8, YELLOW = 11, GREEN = 4, CYAN = 6;
// Title codes for normal, caution, warning with the flash phase on, and warning with it off. They
// carry no alignment bits, because draw_title adds those.
constexpr uint32_t TITLE1[4] = {0x98F, 0x961, 0x90F, 0x9E8};
constexpr uint32_t LETTER_FONT = 3u << 10;
constexpr uint32_t QTY_COOLANT = 20;

// A pixel amount rounded as the gauges round it.
int32_t rnd(float a) { return (static_cast<int32_t>(std::trunc(10.0f * a)) + 5) / 10; }

struct scale {
  bool vert, multi;
  int32_t x, y, w, h;  // y is the scale's own top (26 rows lower under a digital part)
  int32_t base;        // the base line's row (horizontal) or column (vertical)
};

scale scale_of(const cdp_utl_gauge_desc* d, int32_t x, int32_t y) {
  scale s = {(d->flags & FLAG_VERT) != 0, cdp_utl_gauge_val_cnt(d) > 1, x, y, d->w, d->h, 0};
  // Must come before the base line is worked out, since a horizontal scale's base is measured from
  // the shifted top.
  if (d->flags & CDP_GAUGE_RDOUTS) s.y += DGTL_ROWS;
  // One value puts the base line on the right or bottom edge, so its pointer has the full
  // thickness; several values put it in the middle, with room for a pointer on either side. A
  // multi-value height of 21 gives an offset of 11.
  if (s.vert) s.base = s.multi ? s.x + rnd(float(s.w) / 2.0f) : s.x + s.w;
  else s.base = s.multi ? s.y + rnd(float(s.h) / 2.0f) : s.y + s.h;
  return s;
}

// A line between two points in the colour (one-pixel pen).
void line(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  cdp_fld_set_outline(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  c->cur_x = int16_t(x0);
  c->cur_y = int16_t(y0);
  GFX_line_to(c, int16_t(x1), int16_t(y1), 2);
}
// Along the scale (a, b) and across it (across): x and y for either orientation.
void line_sa(GFX_ctx* c, const scale& s, int32_t a0, int32_t q0, int32_t a1, int32_t q1, uint32_t colour) {
  if (s.vert) line(c, q0, a0, q1, a1, colour);
  else line(c, a0, q0, a1, q1, colour);
}

void draw_scale_line(GFX_ctx* c, const scale& s) {
  // In the scale's own terms: a runs along it, q across it.
  const int32_t a0 = s.vert ? s.y : s.x, len = s.vert ? s.h : s.w;
  const int32_t q0 = s.vert ? s.x : s.y, thick = s.vert ? s.w : s.h;
  if (!s.multi) {
    line_sa(c, s, a0, q0, a0, q0 + thick, WHITE);
    line_sa(c, s, a0 + len, q0, a0 + len, q0 + thick, WHITE);
  } else {
    // End marks of a multi-value scale are cut by a fifth of the thickness at both ends, so they
    // stay centred about the base line.
    const int32_t t = rnd(float(thick) * 0.2f);
    line_sa(c, s, a0, q0 + t, a0, q0 + thick - t, WHITE);
    line_sa(c, s, a0 + len, q0 + t, a0 + len, q0 + thick - t, WHITE);
  }
  line_sa(c, s, a0, s.base, a0 + len, s.base, WHITE);
}

void draw_ticks(GFX_ctx* c, const cdp_utl_gauge_desc* d, const scale& s) {
  if (!(d->flags & CDP_GAUGE_TICKS)) return;
  const int32_t a0 = s.vert ? s.y : s.x, len = s.vert ? s.h : s.w;
  const int32_t q0 = s.vert ? s.x : s.y, thick = s.vert ? s.w : s.h;
  // A single scale's ticks rise from the base edge over 70% of the thickness. With several values
  // they straddle the middle: a thickness of 20 runs from q0 + 15 back to q0 + 5.
  const int32_t from = s.multi ? q0 + rnd(0.75f * float(thick)) : q0 + thick;
  const int32_t span = s.multi ? rnd(float(thick) / 2.0f) : rnd(0.7f * float(thick));
  // These are inner ticks only, n of them cutting the scale into n + 1 parts; draw_scale_line
  // marks the ends. Multiplying before dividing keeps the rounding from adding up: n = 4 and len =
  // 99 give 19, 39, 59 and 79.
  for (int32_t i = 1; i <= d->n; ++i) {
    const int32_t a = a0 + i * len / (d->n + 1);
    line_sa(c, s, a, from, a, from - span, WHITE);
  }
}

void band(GFX_ctx* c, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, const scale& s, float lo, float hi,
          uint32_t colour) {
  const int32_t p0 = cdp_utl_gauge_lin_pos(d, r, s.x, s.y, lo), p1 = cdp_utl_gauge_lin_pos(d, r, s.x, s.y, hi);
  // A reversed or vertical scale can map lo beyond hi, so the smaller position becomes the start.
  // Limits that fall on the same pixel draw nothing.
  const int32_t a = p0 < p1 ? p0 : p1, len = p0 < p1 ? p1 - p0 : p0 - p1;
  if (len <= 0) return;
  const int32_t thick = s.vert ? s.w : s.h, q0 = s.vert ? s.x : s.y;
  // The strip fills the half next to a single scale's base line, or 30% of the thickness about the
  // middle line. For a thickness of 20 that is q0 + 10 for 10 pixels, or q0 + 7 for 6.
  const int32_t q = s.multi ? q0 + thick / 2 - rnd(0.15f * float(thick)) : q0 + thick / 2;
  const int32_t qlen = s.multi ? rnd(0.3f * float(thick)) : rnd(float(thick) / 2.0f);
  cdp_fld_set_fill(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  if (s.vert) GFX_fill_rect(c, int16_t(q), int16_t(a), int16_t(qlen), int16_t(len));
  else GFX_fill_rect(c, int16_t(a), int16_t(q), int16_t(len), int16_t(qlen));
}

void draw_bands(GFX_ctx* c, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, const scale& s) {
  // Without caution bands their stretches stay unpainted; the neighbouring bands do not grow to
  // fill them.
  const bool caut = !(d->flags & CDP_GAUGE_NO_CAUT);
  if (caut) band(c, d, r, s, r->lo_warn_end, r->lo_caut_end, YELLOW);
  band(c, d, r, s, r->lo_warn_start, r->lo_warn_end, RED);
  if (caut) band(c, d, r, s, r->norm_end, r->hi_caut_end, YELLOW);
  band(c, d, r, s, r->hi_caut_end, r->hi_warn_end, RED);
  band(c, d, r, s, r->lo_caut_end, r->norm_end, (d->flags & FLAG_WHITE_NORM) ? WHITE : GREEN);
}

void draw_labels(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, const scale& s) {
  cdp_fld_num_desc lo, hi;
  if (!(d->flags & CDP_GAUGE_SCALE_LBLS) || !cdp_utl_gauge_scale_desc(d->qty, &lo, &hi)) return;
  cdp_utl_gauge_draw_value(ctx, &lo, r->min, int16_t(s.x), int16_t(s.y + s.h + 14));
  cdp_utl_gauge_draw_value(ctx, &hi, r->max, int16_t(s.x + s.w + 1), int16_t(s.y + s.h + 14));
}

void draw_title(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  char text[CDP_GAUGE_TXT];
  if (!cdp_utl_gauge_title_text(d, r, text)) return;
  // The coolant title gets its extra word only when no unit follows the label. The append is cut
  // to the room left, keeping one byte for the terminator.
  if (d->qty == QTY_COOLANT && !(d->flags & CDP_GAUGE_UNIT)) {
    const size_t n = strnlen(text, CDP_GAUGE_TXT - 1);
    const char* more = " TEMP";
    const size_t k = strnlen(more, CDP_GAUGE_TXT - 1 - n);
    memcpy(text + n, more, k);
    text[n + k] = '\0';
  }
  const uint8_t zone = cdp_utl_gauge_max_zone(d, r);
  const bool on = cdp_dspl_flash_on() != 0;
  uint32_t code = TITLE1[zone == CDP_GAUGE_ZONE_CAUT ? 1 : zone == CDP_GAUGE_ZONE_WARN ? (on ? 2 : 3) : 0];
  uint32_t align = ALIGN_CENTRE;
  // The alignment is read straight from the descriptor's flags, whose two bits sit where the text
  // code has them. Both set, or neither, means left: tx becomes x and the bits are cleared.
  if (d->flags & FLAG_TITLE_ALIGN) align = d->flags & ALIGN_BITS;
  int32_t tx = x + d->w / 2;
  if (align == ALIGN_RIGHT) tx = x + d->w;
  else if (align != ALIGN_CENTRE) tx = x, align &= ~ALIGN_BITS;
  code = (code & ~ALIGN_BITS) | (align & ALIGN_BITS);
  cdp_utl_gauge_draw_text(ctx, code, text, int16_t(tx), int16_t(ctx->dspl_size ? y - 6 : y - 7));
}

// With several values the top half belongs to value 0 and the bottom half to value 1, whatever the
// orientation. A third value has no cross; its diamond is just left out.
void draw_crosses(cdp_ctx* ctx, const cdp_utl_gauge_rec* r, const scale& s) {
  const int16_t x0 = int16_t(s.x), x1 = int16_t(s.x + s.w), y0 = int16_t(s.y), ym = int16_t(s.y + s.h / 2),
                y1 = int16_t(s.y + s.h);
  if (!s.multi) {
    if (!cdp_utl_gauge_val_ok(r, 0)) cdp_fld_draw_fail_x_2d(ctx, x0, y0, x1, y1);
    return;
  }
  if (!cdp_utl_gauge_val_ok(r, 0)) cdp_fld_draw_fail_x_2d(ctx, x0, y0, x1, ym);
  if (!cdp_utl_gauge_val_ok(r, 1)) cdp_fld_draw_fail_x_2d(ctx, x0, ym, x1, y1);
}

// A polygon's points given along (a) and across (q) the scale.
void to_xy(const scale& s, const int32_t (*aq)[2], int32_t n, int16_t* out) {
  for (int32_t i = 0; i < n; ++i) {
    out[2 * i] = int16_t(s.vert ? aq[i][1] : aq[i][0]);
    out[2 * i + 1] = int16_t(s.vert ? aq[i][0] : aq[i][1]);
  }
}

void fill_and_outline(GFX_ctx* c, const int16_t* pts, int32_t n, uint32_t fill, uint32_t outline) {
  uint8_t work[256];
  cdp_fld_set_fill(c, cdp_fld_pal(fill), cdp_fld_pal(fill));
  GFX_fill_polygon(c, n, pts, sizeof work, work);
  // The outline follows the fill so that it stays visible, with a one-pixel pen. Putting the old
  // pen back matters to draw_pointers, which draws its diamond later with the two-pixel pen it
  // set.
  const int16_t pw = c->pen_width, ph = c->pen_height;
  c->pen_width = c->pen_height = 1;
  cdp_fld_set_outline(c, cdp_fld_pal(outline), cdp_fld_pal(outline));
  GFX_polyline(c, n, pts, 0);
  c->pen_width = pw;
  c->pen_height = ph;
}

void letter(cdp_ctx* ctx, const cdp_utl_gauge_rec* r, uint32_t i, uint32_t fg, uint32_t bg, int32_t x, int32_t y) {
  const char text[2] = {r->name[i][0], '\0'};
  if (!text[0]) return;
  cdp_utl_gauge_draw_text(ctx, LETTER_FONT | (bg << 5) | fg, text, int16_t(x), int16_t(y));
}

// Keeps the pointer on the scale: a finite value is clamped, and NaN or infinity goes to the
// minimum, so cdp_utl_gauge_lin_pos never has to convert a non-finite offset for a pointer.
float pointer_value(const cdp_utl_gauge_rec* r, uint32_t i) {
  const float v = r->ptr_val[i];
  return std::isfinite(v) ? cdp_utl_gauge_clamp(r, v) : r->min;
}

void draw_pointers(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, const scale& s) {
  GFX_ctx* c = &ctx->cnvs;
  const uint32_t k = cdp_utl_gauge_val_cnt(d);
  const int32_t thick = s.vert ? s.w : s.h, q0 = s.vert ? s.x : s.y;
  // Half the triangle's base. A thickness of 10 gives 9 / 2 = 4 with several values and 18 / 2 = 9
  // with one, whose triangle is also taller.
  const int32_t half = (s.multi ? rnd(0.9f * float(thick)) : rnd(1.8f * float(thick))) / 2;
  const int32_t t = rnd(0.2f * float(thick));
  const int32_t b = s.base;
  const bool three = k == 3;
  c->pen_width = c->pen_height = 2;
  bool second = false;
  for (uint32_t i = 0; i < k && i < 2; ++i) {
    // The first pointer needs its valid byte to be exactly 1; the second accepts anything but 0.
    if (i == 0 ? r->valid[0] != 1 : r->valid[1] == 0) continue;
    const int32_t p = cdp_utl_gauge_lin_pos(d, r, s.x, s.y, pointer_value(r, i));
    const uint8_t zone = cdp_utl_gauge_get_zone(d, r, i);
    const bool cyan = i == 0 && (d->flags & FLAG_CYAN_FIRST);
    const uint32_t fill = cyan ? CYAN : cdp_utl_gauge_zone_clr(zone);
    const uint32_t outline = fill == RED ? WHITE : BLACK;
    const int32_t dir = i == 0 ? -1 : 1;  // above (left of) the line, or below (right of) it
    // With three values both triangles move away from the line by t - 1 to make room for the
    // diamond, tip and base alike, so they keep their size. A thickness of 20 has t = 4 and moves
    // them 3 pixels.
    const int32_t tip = three ? b + dir * (t - 1) : b;
    const int32_t base = (i == 0 ? q0 - 4 : q0 + thick + 4) + (three ? dir * (t - 1) : 0);
    const int32_t aq[4][2] = {{p, tip}, {p + half, base}, {p - half, base}, {p, tip}};
    int16_t pts[8];
    to_xy(s, aq, 4, pts);
    fill_and_outline(c, pts, 4, fill, outline);
    // The first pointer's letter is left out when the title already shows its name.
    if ((d->flags & CDP_GAUGE_NAMES) && !(i == 0 && (d->flags & CDP_GAUGE_NAME_IN_TITLE))) {
      const uint32_t fg = fill, bg = fill == RED ? WHITE : BLACK;
      if (s.vert) letter(ctx, r, i, fg, bg, i == 0 ? q0 - 12 : q0 + thick + 6, p + 3);
      else letter(ctx, r, i, fg, bg, p + 1, i == 0 ? s.y + 6 : s.y + s.h + 2);
    }
    second = i == 1;
  }
  if (three && r->valid[2] != 0) {
    const int32_t p = cdp_utl_gauge_lin_pos(d, r, s.x, s.y, pointer_value(r, 2));
    const uint8_t zone = cdp_utl_gauge_get_zone(d, r, 2);
    // The diamond sits on the base line only if the second triangle was really drawn; otherwise it
    // goes 4 pixels outside the scale's near edge.
    const int32_t cq = second ? b : q0 - 4;
    // Across the scale the diamond reaches t - 3 either side, along it half - 4.
    const int32_t aq[5][2] = {{p, cq - t + 3}, {p + half - 4, cq}, {p, cq + t - 3}, {p - half + 4, cq}, {p, cq - t + 3}};
    int16_t pts[10];
    to_xy(s, aq, 5, pts);
    const bool alert = zone == CDP_GAUGE_ZONE_CAUT || zone == CDP_GAUGE_ZONE_WARN;
    cdp_fld_set_outline(c, cdp_fld_pal(WHITE), cdp_fld_pal(alert ? cdp_utl_gauge_zone_clr(zone) : WHITE));
    GFX_polyline(c, 5, pts, 2);
    if (alert) {
      uint8_t work[256];
      cdp_fld_set_fill(c, cdp_fld_pal(cdp_utl_gauge_zone_clr(zone)), cdp_fld_pal(cdp_utl_gauge_zone_clr(zone)));
      GFX_fill_polygon(c, 3, pts, sizeof work, work);
    }
  }
  // The pen is left at one pixel here, so draw saves the caller's pen before the call and puts it
  // back after.
  c->pen_width = c->pen_height = 1;
}

// Paints from back to front: background, scale, bands, labels, title or readouts, crosses, and the
// pointers last so that nothing covers them.
void draw(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  const scale s = scale_of(d, x, y);
  GFX_ctx* c = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(c);
    if (d->flags & CDP_GAUGE_BKGD) {
      const int16_t pos[2] = {int16_t(s.x), int16_t(s.y)};
      cdp_utl_gauge_fill_bkgd(ctx, d->w, d->h, pos);
    }
    draw_scale_line(c, s);
    draw_ticks(c, d, s);
    draw_bands(c, d, r, s);
  }
  draw_labels(ctx, d, r, s);
  // The digital part gets the gauge's own y, not s.y, because it fills the 26 rows that scale_of
  // kept free above the scale.
  if (d->flags & CDP_GAUGE_RDOUTS) cdp_utl_gauge_dgtl_draw(ctx, d, x, y, r);
  else draw_title(ctx, d, x, y, r);
  draw_crosses(ctx, r, s);
  cdp_fld_cnvs_keep keep(c);
  const int16_t pw = c->pen_width, ph = c->pen_height;
  draw_pointers(ctx, d, r, s);
  c->pen_width = pw;
  c->pen_height = ph;
}

// Redraws only the texts whose colours follow the flash phase; scale, bands and pointers stay as
// draw left them.
void draw_flash(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  if (d->flags & CDP_GAUGE_RDOUTS) cdp_utl_gauge_dgtl_draw_flash(ctx, d, x, y, r);
  else draw_title(ctx, d, x, y, r);
}

constexpr cdp_utl_gauge_ops OPS = {draw, draw_flash, nullptr};

}  // namespace

// Maps a value to a pixel from 1 to the scale's length past its origin. With x = 100, w = 101 and
// a range of 0 to 100, the values 0, 50 and 100 give 101, 151 and 201. Nothing is clamped, so a
// value outside the range lands off the scale.
extern "C" int32_t cdp_utl_gauge_lin_pos(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, int32_t x, int32_t y,
                                         float v) {
  const bool rev = d->flags & FLAG_REV;
  if (d->flags & FLAG_VERT) {
    // Equal limits would divide by zero. A vertical scale then answers with its maximum end, a
    // horizontal one with its minimum end.
    if (r->max == r->min) return rev ? y + d->h : y + 1;
    const float f = (v - r->min) / (r->max - r->min);
    // Vertical offsets are cut to whole pixels, while horizontal ones below are rounded to the
    // nearest.
    const int32_t off = static_cast<int32_t>(std::trunc(f * float(d->h - 1)));
    return rev ? y + 1 + off : y + d->h - off;
  }
  if (r->max == r->min) return rev ? x + d->w : x + 1;
  const float f = (v - r->min) / (r->max - r->min);
  const int32_t off = static_cast<int32_t>(std::lround(f * float(d->w - 1)));
  return rev ? x + d->w - off : x + 1 + off;
}

extern "C" uint32_t cdp_utl_gauge_lin_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                            const cdp_msg* msg) {
  return cdp_utl_gauge_run(ctx, desc, pos, state, msg, &OPS);
}
