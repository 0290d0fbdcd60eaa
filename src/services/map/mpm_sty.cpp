// The map layers' styled drawing: colour pairs and line styles applied to a view's canvas, the
// two passes of haloed lines and circles (halo first, line on top), bevelled panels, and the
// shape arithmetic that the layers share.
#include "mpm_sty.h"

#include "mth_fx.h"
#include "mth_q15.h"
#include "mpm_sty_tbl.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

// Style codes, colour pairs, layout metrics and font roles go through one bounds check before
// their tables are read, so a bad index draws with entry 0 instead of reading past the end. The
// styled line drawing resolves its code once, then sets the canvas and draws, a second time when
// the first pass was a halo. Panels put back the canvas colours and modes they change, while the
// apply functions leave theirs in place for the drawing that follows. The arithmetic at the end
// depends on its arguments alone, apart from the pixel conversion, which reads the view's scale.
const char SRC[] = "mpm_sty";
enum : uint32_t { LINE_PAIR = 61, LINE_STYLE = 62, LINE_LYT = 63, LINE_FNT = 64 };
enum : uint32_t { RECT_FILL = 1, RECT_BEVEL = 2 };
enum : uint16_t { MODE_PEN = 2, MODE_PIXEL = 3, FILL_SOLID = 3 };
constexpr uint32_t SOLID = 0xFFFFFFFFu;
constexpr uint16_t HIGHLIGHT_CLR = 14;

// One report per table for the first index outside it.
uint8_t reported[4];

// The flag in reported[which] is set on the first bad index, so a layer that redraws with it sends
// one report until mpm_sty_init clears the flags. Each table needs its own which, below the size
// of reported: 0 pairs, 1 line styles, 2 layout, 3 fonts.
uint32_t checked(uint32_t idx, uint32_t n, uint32_t which, uint32_t line) {
  if (idx < n) return idx;
  if (!reported[which]) {
    reported[which] = 1;
    UTL_rpt_err(SRC, line, 0, "index outside its table");
  }
  return 0;
}

struct cmap_table {
  uint16_t c[256];
};

constexpr cmap_table make_identity() {
  cmap_table t{};
  for (uint32_t i = 0; i < 256; ++i) t.c[i] = static_cast<uint16_t>(i);
  return t;
}
// The colour translation of bitmaps drawn without one: entry i is i.
constexpr cmap_table IDENTITY = make_identity();

const uint16_t* identity() { return IDENTITY.c; }

// Size 0 selects column 0; every other size shares column 1.
int size_column() { return SYS_get_dspl_size() == 0 ? 0 : 1; }

void set_pen(GFX_ctx* ctx, int16_t size) { ctx->pen_width = ctx->pen_height = size; }

// Rounds a Q15 product to the nearest integer. Division truncates toward zero, so the bias takes
// the sign of the number: 16384 gives 1, -16384 gives -1 and 16383 gives 0.
int32_t half_away(int32_t num) { return num >= 0 ? (num + 0x4000) / 0x8000 : (num - 0x4000) / 0x8000; }

// The canvas state a panel changes and puts back.
struct saved_canvas {
  uint16_t bg, fg, fill_bg, fill_fg, fill_mode, line_mode;
};

// The initialiser is positional and must follow the field order of saved_canvas; the fields share
// one type, so a swap would compile unnoticed.
saved_canvas save(const GFX_ctx* c) { return {c->bg_color, c->fg_color, c->fill_bg, c->fill_fg, c->fill_mode, c->line_mode}; }

void restore(GFX_ctx* c, const saved_canvas& s) {
  c->bg_color = s.bg;
  c->fg_color = s.fg;
  c->fill_bg = s.fill_bg;
  c->fill_fg = s.fill_fg;
  c->fill_mode = s.fill_mode;
  c->line_mode = s.line_mode;
}

// Size comes before position here, the reverse of GFX_rectangle. The outer colour is laid over the
// whole area first and the bevelled inner rectangle on top, one pixel in and three smaller: w =
// 100 at x = 10 gives an inner width of 97 at 11. The closing stroke runs along the bottom row and
// up the right column, so it must come last.
void panel(GFX_ctx* ctx, int16_t w, int16_t h, int16_t x, int16_t y, uint16_t outer, uint16_t inner) {
  const saved_canvas s = save(ctx);
  ctx->fill_mode = FILL_SOLID;
  ctx->line_mode = MODE_PIXEL;
  ctx->bg_color = ctx->fg_color = ctx->fill_bg = ctx->fill_fg = outer;
  GFX_rectangle(ctx, x, y, w, h, RECT_FILL);
  ctx->fill_bg = ctx->fill_fg = inner;
  ctx->bg_color = 9;
  ctx->fg_color = 16;
  GFX_rectangle(ctx, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(w - 3),
                static_cast<int16_t>(h - 3), RECT_FILL | RECT_BEVEL);
  ctx->fg_color = 9;
  GFX_xypt(ctx, x, static_cast<int16_t>(y + h - 1));
  GFX_line_to(ctx, static_cast<int16_t>(x + w - 1), static_cast<int16_t>(y + h - 1), 0);
  GFX_line_to(ctx, static_cast<int16_t>(x + w - 1), static_cast<int16_t>(y - 1), 0);
  restore(ctx, s);
}

}  // namespace

extern "C" void mpm_sty_init(void) {
  for (uint8_t& r : reported) r = 0;
}

extern "C" const uint16_t* mpm_sty_identity(void) { return identity(); }

extern "C" mpm_clr_pair mpm_sty_pair(uint32_t idx) { return mpm_clr_pairs[checked(idx, MPM_CLR_PAIRS_N, 0, LINE_PAIR)]; }

// One checked index serves both tables, which keeps a row and its pattern words together even when
// the code falls back to 0.
extern "C" mpm_line_sty mpm_line_style(uint32_t code) {
  const uint32_t i = checked(code, MPM_LINE_STYLES_N, 1, LINE_STYLE);
  return {&mpm_line_sty_rows[i], mpm_line_dashes[i]};
}

extern "C" int16_t mpm_lyt(uint32_t metric) { return mpm_lyt_tbl[size_column()][checked(metric, MPM_LYT_N, 2, LINE_LYT)]; }

extern "C" uint8_t mpm_fnt_role(uint32_t role) {
  return mpm_fnt_role_tbl[size_column()][checked(role, MPM_FNT_ROLES_N, 3, LINE_FNT)];
}

extern "C" void mpm_sty_apply_pair(GFX_ctx* ctx, uint32_t pair) {
  const mpm_clr_pair p = mpm_sty_pair(pair);
  ctx->bg_color = p.first;
  ctx->fg_color = p.second;
}

extern "C" uint8_t mpm_sty_apply_area(GFX_ctx* ctx, const mpm_area_sty* sty) {
  const mpm_clr_pair p = mpm_sty_pair(sty->pair);
  ctx->bg_color = ctx->fill_bg = p.first;
  ctx->fg_color = ctx->fill_fg = p.second;
  ctx->line_mode = MODE_PIXEL;
  ctx->fill_mode = sty->fill_mode;
  return sty->result;
}

// Highlight outranks the pass number and returns 0, so a highlighted shape is drawn once with a
// pen 10 wider than the halo. Otherwise pass 0 draws the halo with the pair's colours swapped and
// returns 1. A style with halo 0 goes straight to the line settings in pass 0 and returns 0, which
// ends the caller's loop.
extern "C" uint8_t mpm_sty_apply_line(GFX_ctx* ctx, const mpm_line_sty* sty, uint8_t pass, uint8_t highlight,
                                      uint32_t* flags) {
  const mpm_line_sty_row& r = *sty->row;
  const mpm_clr_pair p = mpm_sty_pair(r.pair);
  if (highlight) {
    ctx->bg_color = ctx->fg_color = HIGHLIGHT_CLR;
    ctx->line_mode = MODE_PEN;
    set_pen(ctx, static_cast<int16_t>(r.halo + 10));
    *flags = static_cast<uint32_t>(r.halo_flags);
    return 0;
  }
  if (pass == 0 && r.halo != 0) {
    ctx->bg_color = p.second;
    ctx->fg_color = p.first;
    ctx->line_mode = MODE_PEN;
    set_pen(ctx, r.halo);
    *flags = static_cast<uint32_t>(r.halo_flags);
    return 1;
  }
  ctx->bg_color = p.first;
  ctx->fg_color = p.second;
  // A solid line in pen mode is switched to pixel mode; a patterned one keeps the mode of its row.
  ctx->line_mode = (r.mode == MODE_PEN && r.pattern == SOLID) ? uint16_t{MODE_PIXEL} : static_cast<uint16_t>(r.mode);
  ctx->dashes = sty->dashes;
  // The pen word counts the renderer's parallel strokes; each has a pattern word.
  ctx->line_width = r.pen_word <= static_cast<int16_t>(MPM_LINE_DASH_WORDS) ? r.pen_word : static_cast<int16_t>(MPM_LINE_DASH_WORDS);
  ctx->cmap = identity();
  if (r.width > 1) set_pen(ctx, r.width);
  *flags = static_cast<uint32_t>(r.line_flags);
  return 0;
}

// The same points are drawn in both passes, so the line lies centred on its halo. The flags are
// fetched anew each pass because halo and line have their own.
extern "C" void mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code, uint8_t highlight) {
  const mpm_line_sty sty = mpm_line_style(code);
  for (uint8_t pass = 0; pass < 2; ++pass) {
    uint32_t flags = 0;
    const uint8_t again = mpm_sty_apply_line(ctx, &sty, pass, highlight, &flags);
    GFX_polyline(ctx, count, points, flags);
    if (!again) break;
  }
}

extern "C" void mpm_sty_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t code, uint8_t highlight) {
  const mpm_line_sty sty = mpm_line_style(code);
  for (uint8_t pass = 0; pass < 2; ++pass) {
    uint32_t flags = 0;
    const uint8_t again = mpm_sty_apply_line(ctx, &sty, pass, highlight, &flags);
    GFX_circle(ctx, cx, cy, r, 0);
    if (!again) break;
  }
}

// Colours, fill settings and pen size are left alone, so a layer must still set those itself.
extern "C" void mpm_canvas_reset(GFX_ctx* ctx) {
  ctx->org_x = ctx->org_y = 0;
  ctx->cmap = identity();
  ctx->line_width = 1;
  ctx->line_mode = MODE_PIXEL;
  ctx->hrun = ctx->vrun = nullptr;
}

extern "C" void mpm_draw_panel(GFX_ctx* ctx, int16_t w, int16_t h, int16_t x, int16_t y) { panel(ctx, w, h, x, y, 6, 5); }

extern "C" void mpm_draw_panel2(GFX_ctx* ctx, int16_t w, int16_t h, int16_t x, int16_t y) { panel(ctx, w, h, x, y, 7, 13); }

// Angle 0 points along +y, since dx comes from the sine and dy from the cosine. The mask keeps the
// sign bits of a negative dx out of dy: dx = -3 with dy = 5 packs to 0x0005FFFD.
extern "C" uint32_t mpm_polar_ofs(int16_t radius, uint16_t angle) {
  const int32_t dx = half_away(radius * mth_sin_q15(angle)), dy = half_away(radius * mth_cos_q15(angle));
  return (static_cast<uint32_t>(dy) << 16) | (static_cast<uint32_t>(dx) & 0xFFFF);
}

extern "C" int32_t mpm_clamp14(int32_t v) { return v < -16384 ? -16384 : v > 16383 ? 16383 : v; }

// A scale of zero or less, or a result outside 16 bits, yields -1. At 100 semis per pixel, 250
// semis give 2.5 + 0.5 = 3.
extern "C" int32_t mpm_semi_to_px(const mpm_view* v, int32_t* out, int32_t semis) {
  const float lpp = v->prj.lat_per_px_f;
  const double px = lpp > 0.0f ? static_cast<double>(semis) / lpp + 0.5 : 1e30;
  *out = px > 32767.0 || px < -32768.0 ? -1 : static_cast<int32_t>(px);
  return *out;
}

// Latitudes stop at the limit, but longitudes wrap, hence the unsigned sums. The longitude
// half-width grows by 1/cosine: at cosine 0.5 it is 3969670, twice HALF.
extern "C" void mpm_posn_box(int32_t lat, int32_t lon, int32_t* box) {
  constexpr int64_t HALF = 1984835, LIM = 0x40000000;
  const int64_t n = lat + HALF, s = static_cast<int64_t>(lat) - HALF;
  box[0] = static_cast<int32_t>(n > LIM ? LIM : n);
  box[2] = static_cast<int32_t>(s < -LIM ? -LIM : s);
  int32_t sine = 0, cosine = 0;
  mth_fx_sin_cos(lat, &sine, &cosine);
  const int64_t c = cosine >> 1;   // 2^30 is 1.0
  // The threshold prevents a division by zero and keeps the quotient below 2^30; closer to the
  // poles the plain HALF is used.
  const int64_t half = c >= HALF + 1 ? (HALF << 30) / c : HALF;
  box[1] = static_cast<int32_t>(static_cast<uint32_t>(lon) + static_cast<uint32_t>(half));
  box[3] = static_cast<int32_t>(static_cast<uint32_t>(lon) - static_cast<uint32_t>(half));
}

// Returns a / b with 32 fraction bits, so 1 / 2 gives 0x80000000. The 128-bit quotient holds
// INT32_MIN / -1, which is 2^63, until it is clamped. Division by zero saturates by the sign of a,
// with 0 counted as positive.
extern "C" int64_t mpm_div64(int32_t a, int32_t b) {
  if (b == 0) return a >= 0 ? INT64_MAX : INT64_MIN + 1;
  const __int128 q = (static_cast<__int128>(a) << 32) / b;
  return q > INT64_MAX ? INT64_MAX : q < INT64_MIN + 1 ? INT64_MIN + 1 : static_cast<int64_t>(q);
}

// Multiplies a 32.32 number by an integer and keeps the whole part. The + 1 makes up for a
// truncated quotient: mpm_div64(1, 3) is 0x55555555, and times 3 it gives 0xFFFFFFFF, which would
// otherwise yield 0 instead of 1.
extern "C" int64_t mpm_fx32_mul(uint32_t low, int32_t high, int32_t d) {
  return static_cast<int64_t>(((static_cast<__int128>(low) * d + 1) >> 32) + static_cast<__int128>(high) * d);
}

// b and d are the weights of a and c: 10 with weight 1 and 20 with weight 3 give 70 / 4 = 17.
// Weights that cancel out return a.
extern "C" int32_t mpm_wavg(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int64_t w = static_cast<int64_t>(b) + d;
  if (w == 0) return a;
  return static_cast<int32_t>((static_cast<int64_t>(a) * b + static_cast<int64_t>(c) * d) / w);
}
