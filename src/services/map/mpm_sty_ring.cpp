// Range rings on the map canvases: the plain ring with its compass marks, the upward sector of
// the arc pages with its labels, the label box of a ring, and a ring's displacement by the wind.
#include "mpm_sty_ring.h"

#include <cmath>
#include <cstring>

#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "nav_intf_tst.h"
#include "reg_pvg.h"
#include "res_bank.h"

namespace {

enum : uint32_t { STY_RING = 62, STY_ARC_RING = 63, PAIR_ARC_LBL = 86, ROLE_SMALL = 5, ROLE_LBL = 6 };
enum : uint16_t { SYM_CARDINAL = 38, SYM_THIRTY = 40, TAG_RESERVE = 3072 };
enum : int32_t { HDR_HEIGHT = 22, HDR_ASCENT = 24, RESERVE_DFLT_S = 2700, PEN_WHITE = 16 };
constexpr float COS30 = 0.866025f, SIN45 = 0.707106781f;
constexpr float TWO_PI = 6.2831855f;
// Pi divided by 2^31: the view's rotation counts 2^31 units to the half turn.
constexpr float SCIR_TO_RAD = 1.462918079267163e-9f;

int32_t font_height(const uint8_t* f) { return f[HDR_HEIGHT] | (f[HDR_HEIGHT + 1] << 8); }
int32_t font_ascent(const uint8_t* f) { return f[HDR_ASCENT] | (f[HDR_ASCENT + 1] << 8); }

// The traffic page's small windows, 217 x 217 and 302 x 218, take the smaller marks and font.
bool small_window(const GFX_ctx* ctx) {
  return (ctx->clip_width == 217 && ctx->clip_height == 217) || (ctx->clip_width == 302 && ctx->clip_height == 218);
}

void mark(GFX_ctx* ctx, uint16_t id, int32_t x, int32_t y) {
  // The null translation makes mpm_draw_sym look up the symbol's own one.
  const mpm_sym s{id, nullptr};
  mpm_draw_sym(ctx, &s, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void line(GFX_ctx* ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t flags) {
  GFX_xypt(ctx, static_cast<int16_t>(x0), static_cast<int16_t>(y0));
  GFX_line_to(ctx, static_cast<int16_t>(x1), static_cast<int16_t>(y1), flags);
}

// The arc of radius r over the top, from 30 degrees above the left to 30 degrees above the right.
void top_arc(const mpm_view* v, GFX_ctx* ctx, int32_t cx, int32_t cy, int32_t r) {
  mpm_arc a{};
  a.dir = 2;
  a.radius = r;
  a.cx = cx, a.cy = cy;
  // The offsets are cut to whole pixels: a radius of 100 starts the arc at cx - 86, cy - 50. The
  // sector's edge lines use the same products, so they meet the arc's ends exactly.
  a.sx = cx - static_cast<int32_t>(COS30 * r), a.sy = cy - static_cast<int32_t>(0.5f * r);
  a.ex = cx + static_cast<int32_t>(COS30 * r), a.ey = a.sy;
  mpm_draw_arc_rec(v, ctx, &a);
}

// One pass of the sector with the canvas's present pen.
void sector(const mpm_view* v, GFX_ctx* ctx, int32_t cx, int32_t cy, int32_t R, int32_t r, uint32_t flags) {
  // The inner arc and the ticks need an inner radius strictly between 0 and the outer one. The
  // ticks run from arc to arc, 30 degrees either side of straight up.
  const bool two = r > 0 && r < R;
  const int32_t ox = static_cast<int32_t>(COS30 * R), oy = static_cast<int32_t>(0.5f * R);
  if (r < R) top_arc(v, ctx, cx, cy, R);
  if (two)
    line(ctx, cx + static_cast<int32_t>(0.5f * R), cy - static_cast<int32_t>(COS30 * R), cx + static_cast<int32_t>(0.5f * r),
         cy - static_cast<int32_t>(COS30 * r), flags);
  line(ctx, cx - ox, cy - oy, cx, cy, flags);
  line(ctx, cx + ox, cy - oy, cx, cy, flags);
  if (two) {
    line(ctx, cx - static_cast<int32_t>(0.5f * R), cy - static_cast<int32_t>(COS30 * R), cx - static_cast<int32_t>(0.5f * r),
         cy - static_cast<int32_t>(COS30 * r), flags);
    top_arc(v, ctx, cx, cy, r);
  } else {
    // Reached when the inner radius is 0, negative or not below the outer one; the closing arc is
    // then the outer one.
    top_arc(v, ctx, cx, cy, R);
  }
}

// A sector's label in its bevelled panel above the arc of the radius.
void arc_label(GFX_ctx* ctx, const uint8_t* font, int32_t cx, int32_t cy, int32_t radius, const char* text) {
  if (!text) return;
  const int32_t w = GFX_text_width(font, text, 0), h = font_height(font);
  // The panel leaves room around the text: for a text 30 wide and 16 high it is 36 by 22, with its
  // corner at cx - 17 and 8 pixels above the top of the arc.
  mpm_draw_panel(ctx, static_cast<int16_t>(w + 6), static_cast<int16_t>(h + 6), static_cast<int16_t>(cx - w / 2 - 2),
                 static_cast<int16_t>(cy - radius - h + h / 2));
  mpm_sty_apply_pair(ctx, PAIR_ARC_LBL);
  // Set after the pair, whose own background would otherwise replace it and be filled behind the
  // letters, over the panel.
  ctx->bg_color = GFX_NONE;
  GFX_xypt(ctx, static_cast<int16_t>(cx + 1), static_cast<int16_t>(cy - radius + h / 2));
  GFX_text(ctx, font, text, 0, 1);
}

int32_t reserve_s() {
  int32_t s = RESERVE_DFLT_S;
  // The default is put back on an error because the read may already have written to s. It is 2700
  // seconds, or 45 minutes.
  if (REG_read(TAG_RESERVE, &s, sizeof s) != 0) s = RESERVE_DFLT_S;
  return s;
}

}  // namespace

extern "C" void mpm_draw_rng_ring(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t radius, uint8_t cardinal, uint8_t thirty) {
  mpm_sty_circle(ctx, cx, cy, radius, STY_RING, 0);
  // Added to the symbol ids, so each small-window mark must directly follow its normal one: 38
  // becomes 39 and 40 becomes 41.
  const uint16_t small = small_window(ctx) ? 1 : 0;
  const int32_t r = radius, h = static_cast<int32_t>(r * 0.5f), c = static_cast<int32_t>(r * COS30);
  if (cardinal) {
    const int32_t pts[4][2] = {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}};
    for (const auto& p : pts) mark(ctx, SYM_CARDINAL + small, p[0], p[1]);
  }
  if (thirty) {
    // Clockwise from the upper left. For a radius of 100, h is 50 and c is 86, which gives the
    // points 50 across and 86 up or down, and 86 across and 50 up or down.
    const int32_t pts[8][2] = {{cx - h, cy - c}, {cx + h, cy - c}, {cx + c, cy - h}, {cx + c, cy + h},
                               {cx + h, cy + c}, {cx - h, cy + c}, {cx - c, cy + h}, {cx - c, cy - h}};
    for (const auto& p : pts) mark(ctx, SYM_THIRTY + small, p[0], p[1]);
  }
  ctx->line_mode = 3;
}

extern "C" void mpm_draw_arc_ring(const mpm_view* v, GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t outer, int16_t inner,
                                  const char* outer_lbl, const char* inner_lbl) {
  const mpm_line_sty sty = mpm_line_style(STY_ARC_RING);
  // The whole sector is drawn in one pass before the next begins, so the second pass lies over the
  // first where lines meet. The loop ends early when the style asks for no further pass.
  for (uint8_t pass = 0; pass < 2; ++pass) {
    uint32_t flags = 0;
    const uint8_t again = mpm_sty_apply_line(ctx, &sty, pass, 0, &flags);
    sector(v, ctx, cx, cy, outer, inner, flags);
    if (!again) break;
  }
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(ROLE_LBL));
  if (!font) return;
  arc_label(ctx, font, cx, cy, outer, outer_lbl);
  // The label depends on its text alone, not on the inner radius, so a caller without an inner arc
  // must pass null.
  arc_label(ctx, font, cx, cy, inner, inner_lbl);
}

extern "C" void mpm_draw_ring_lbl(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t radius, const char* text) {
  if (!text) return;
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(small_window(ctx) ? ROLE_SMALL : ROLE_LBL));
  if (!font) return;
  const int32_t r = static_cast<int32_t>(radius * SIN45);
  const int32_t w = GFX_text_width(font, text, 0), h = font_height(font);
  // The box is centred across the ring's point at 45 degrees. For a radius of 100 and a text 20 by
  // 12, that point is 70 right and 70 up, and the box's corner lies at cx + 57, cy - 82.
  const int32_t x = cx + r - w / 2 - 3, y = cy - h - r;
  mpm_draw_panel(ctx, static_cast<int16_t>(w + 6), static_cast<int16_t>(h + 6), static_cast<int16_t>(x), static_cast<int16_t>(y));
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color;
  ctx->fg_color = PEN_WHITE;
  ctx->bg_color = GFX_NONE;
  // The text centred in the box, its cell 3 pixels below the box's top.
  GFX_xypt(ctx, static_cast<int16_t>(x + 3 + w / 2), static_cast<int16_t>(y + 3 + font_ascent(font)));
  GFX_text(ctx, font, text, 0, 1);
  ctx->fg_color = fg, ctx->bg_color = bg;
}

extern "C" bool mpm_wind_ofs(float* out, const mpm_view* v, uint8_t single, float b, float c) {
  // Cleared before the first test, so each return of false leaves four zeros.
  memset(out, 0, 4 * sizeof(float));
  uint8_t rec[NAV_WIND_SIZE] = {};
  // The comparisons are written as negated "greater than" so that a NaN in b or c is refused as
  // well.
  if (!v || !NAV_get_wind(rec) || !rec[0] || !(b > 0.0f) || !(c > 0.0f)) return false;
  float dir = 0.0f, spd = 0.0f;
  memcpy(&dir, rec + 4, 4);
  memcpy(&spd, rec + 8, 4);
  if (!std::isfinite(dir) || !std::isfinite(spd)) return false;
  float w = dir + TWO_PI;
  // In orientations 1 to 3 the view's rotation is taken off the wind direction, which turns the
  // offset with the picture. The added full turns do not alter the sine and cosine.
  if (v->orient >= 1 && v->orient <= 3) w = TWO_PI - static_cast<float>(v->prj.rotation) * SCIR_TO_RAD + TWO_PI + dir;
  const float t = c / b;
  if (!(t > 0.0f) || !(spd > 0.0f)) return false;
  const float a = spd * t;
  // A direction of 0 gives the offsets 0 and +a, a quarter turn gives -a and 0.
  out[0] = -std::sin(w) * a;
  out[1] = std::cos(w) * a;
  if (!single) {
    // With b 0.01 and c 40 the time is 4000 s; at a speed of 10 the full offset is 40000 long, and
    // with the default reserve the second is (4000 - 2700) * 10 = 13000.
    const float g = (t - static_cast<float>(reserve_s())) * spd;
    out[2] = -std::sin(w) * g;
    out[3] = std::cos(w) * g;
  }
  return true;
}
