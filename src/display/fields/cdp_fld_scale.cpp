// The map scale bar (type 80): the map view's width turned into a ruler of a round length in
// kilometres, metres, nautical miles or feet, with its divisions, labels and unit, or the words
// "NOT TO SCALE" when the map has no scale.
#include <cmath>
#include <cstdio>

#include "cdp_fld_pal.h"
#include "cdp_fld_scale.h"
#include "sys_usr.h"

namespace {

// Turns a draw message into either a ruler or the not-to-scale text, chosen by the sign of the
// state's extent. For the ruler, cdp_fld_scale_draw() converts the map's angular width into the
// length the available bar would span, cdp_fld_scale_calc() rounds that down and shortens the bar
// to match, and ruler() draws the plan with texts from cdp_fld_scale_label(). ruler() divides by
// the number of divisions, so it must only get a plan that the calculation accepted. Vertical
// positions build on h, a seventh of the descriptor's height.
constexpr double EARTH_RADIUS_M = 683565275.5764301 * 0.009330691929342825;
constexpr double FT_PER_M = 3.2808;
// Reciprocal of FT_PER_NM; one converts the length and the other picks the range, so they must
// change together.
constexpr double NM_PER_FT = 0.00016458180931480128;
constexpr double FT_PER_NM = 6076.00563004667;
constexpr uint8_t UNIT_KM = 21;
constexpr uint32_t JUST_CENTRE = 1, JUST_START = 2;
constexpr uint32_t SLOT_SCALE = 1, SLOT_NTS = 4, SLOT_NTS_SMALL = 2;
constexpr uint8_t LAYOUT_SMALL = 2;

bool compact(const cdp_fld_scale_desc* d) { return (d->layout & 1) != 0; }

void text_at(GFX_ctx* c, const uint8_t* font, const char* text, int32_t x, int32_t y, uint32_t just) {
  c->cur_x = static_cast<int16_t>(x);
  c->cur_y = static_cast<int16_t>(y);
  GFX_text(c, font, text, 0, just);
}

void fill(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  cdp_fld_set_fill(c, colour, colour);
  GFX_fill_rect(c, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h));
}

// The background behind the whole scale.
void background(GFX_ctx* c, const cdp_fld_scale_desc* d, int32_t x, int32_t y, int32_t fh, int32_t h) {
  const int32_t height = compact(d) ? fh + d->h : 2 * (fh + h) + d->h;
  fill(c, x - fh / 2, y - 2 * h - fh, d->w + fh / 2, height, cdp_fld_pal(d->bg));
}

// The bar, its end and division ticks, labels and unit text.
void ruler(GFX_ctx* c, const cdp_fld_scale_desc* d, int32_t x, int32_t y, const cdp_fld_scale_plan& pl,
           const cdp_fld_font_slot& f, int32_t h) {
  const bool cmp = compact(d);
  const uint16_t ink = cdp_fld_pal(d->fg);
  const int32_t fh = cdp_fld_fnt_cell_h(f.font2), n = d->divs, p = pl.p, div = p / n;
  fill(c, x, y + 3 * h, p, h, ink);
  // The end ticks span the full seven units, or in compact layout stop at the bar's lower edge, y
  // + 4h.
  fill(c, x, y, d->tick_w, cmp ? 4 * h : 7 * h, ink);
  fill(c, x + p, y, d->tick_w, cmp ? 4 * h : 7 * h, ink);
  for (int32_t i = 1; i < n; ++i) {
    const bool even = i % 2 == 0;
    // Even ticks reach one unit further up than odd ones. In compact layout the odd ticks end at y
    // + 3h, where the bar begins.
    const int32_t top = even ? y + h : y + 2 * h, len = even ? (cmp ? 3 * h : 5 * h) : (cmp ? h : 3 * h);
    fill(c, x + div * i, top, d->tick_w, len, ink);
  }
  cdp_fld_set_outline(c, cdp_fld_pal(d->bg), ink);
  char lbl[CDP_FLD_SCALE_LBL_SIZE];
  for (int32_t i = 0; i <= n; ++i) {
    // Odd divisions are labelled below the bar and even ones above, which leaves neighbours more
    // room; compact layout drops the odd ones. The last label stays above even when n is odd.
    const bool odd = i % 2 == 1 && i < n;
    if (odd && cmp) continue;
    cdp_fld_scale_label(&pl, d->divs, i, lbl);
    // div is truncated, so the last label uses p itself: with p 100 and n 3, div * 3 would give
    // 99.
    const int32_t lx = i == n ? x + p : x + div * i, ly = odd ? y + 6 * h + fh : y - 2 * h;
    text_at(c, f.font2, lbl, lx, ly, JUST_CENTRE);
  }
  text_at(c, f.font2, pl.unit, x + p + f.max_w, y + 2 * h + fh / 3, JUST_START);
}

}  // namespace

extern "C" bool cdp_fld_scale_calc(double len, int32_t bar_px, uint8_t divs, uint8_t km, cdp_fld_scale_plan* out) {
  if (!out || !(len > 0.0) || !std::isfinite(len) || divs == 0 || bar_px <= 0) return false;
  const int32_t n = divs;
  const double l = len, k = l * 0.001, nm = l * NM_PER_FT;
  cdp_fld_scale_plan pl{0, 0, 0, 0, nullptr};
  double in_v_unit = l;  // the length in the unit of V
  if (km) {
    if (l > n * 1000.0) {
      pl.big = 1;
      // Rounds down to a multiple of n so that each division is a whole number: 27.5 km with 4
      // divisions gives 24, labelled 0, 6, 12, 18, 24, and a 220 pixel bar shrinks to 192.
      pl.v = int32_t(k) - int32_t(k) % n;
    } else if (l >= 2000.0) {
      pl.big = pl.dec = 1;
      pl.v = int32_t(k - double((int32_t(k) % n) / 2));
    } else {
      pl.v = int32_t(l) - int32_t(l) % 100;
    }
    if (pl.big) in_v_unit = k;
    pl.unit = pl.big ? "KM" : "MT";
  } else {
    if (l >= n * FT_PER_NM) {
      pl.big = 1;
      pl.v = int32_t(nm) - int32_t(nm) % n;
    } else if (l >= 2 * FT_PER_NM) {
      pl.big = pl.dec = 1;
      pl.v = int32_t(nm) & ~1;
    } else if (l >= FT_PER_NM) {
      pl.big = pl.dec = 1;
      // Between one and two nautical miles the length is fixed at 1, and dec lets four divisions
      // read 0.25, 0.50 and 0.75.
      pl.v = 1;
    } else if (l >= 1000.0) {
      pl.v = int32_t(l) - int32_t(l) % 1000;
    } else {
      pl.v = int32_t(l) - int32_t(l) % 100;
    }
    if (pl.big) in_v_unit = nm;
    pl.unit = pl.big ? "NM" : "FT";
  }
  // Lengths below 100 metres or feet round down to 0 and are refused here.
  if (pl.v <= 0) return false;
  // v and in_v_unit must be in the same unit for this ratio to hold; as v is rounded down, p does
  // not exceed bar_px.
  pl.p = int32_t(bar_px * double(pl.v) / in_v_unit);
  *out = pl;
  return true;
}

extern "C" void cdp_fld_scale_label(const cdp_fld_scale_plan* plan, uint8_t divs, int32_t i, char* out) {
  if (i <= 0 || divs == 0) {
    snprintf(out, CDP_FLD_SCALE_LBL_SIZE, "0");
    return;
  }
  if (i >= divs) {
    snprintf(out, CDP_FLD_SCALE_LBL_SIZE, "%li", long(plan->v));
    return;
  }
  const double a = double(plan->v) / divs * i;
  if (plan->dec && a != std::floor(a))
    snprintf(out, CDP_FLD_SCALE_LBL_SIZE, "%.2f", a);
  else
    snprintf(out, CDP_FLD_SCALE_LBL_SIZE, "%li", long(i * plan->v / divs));
}

extern "C" void cdp_fld_scale_draw(cdp_ctx* ctx, const cdp_fld_scale_desc* d, int16_t x, int16_t y,
                                   const cdp_fld_scale_state* st) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const cdp_fld_font_slot& f = cdp_fld_font_tbl[SLOT_SCALE];
  const int32_t fh = cdp_fld_fnt_cell_h(f.font2), h = d->h / 7;
  background(c, d, x, y, fh, h);
  // The background is already painted, so an unusable state leaves an empty panel; the pixel check
  // also prevents a division by zero below.
  if (st->pixels == 0 || !std::isfinite(st->extent)) return;
  // Keeps three times max_w free on the right for the unit text; if nothing is left, the
  // calculation refuses the width.
  const int32_t bar_px = d->w - 3 * f.max_w;
  const bool km = SYS_get_dist_units() == UNIT_KM;
  // Radians times radius gives metres across the map, scaled to the bar's share of its pixels:
  // extent 0.001 over 400 pixels with a 200 pixel bar is about 3189 m, or 10463 ft.
  double len = st->extent * EARTH_RADIUS_M * bar_px / st->pixels;
  if (!km) len *= FT_PER_M;
  cdp_fld_scale_plan pl;
  if (!cdp_fld_scale_calc(len, bar_px, d->divs, km, &pl)) return;
  ruler(c, d, x, y, pl, f, h);
}

extern "C" void cdp_fld_scale_not_to_scale(cdp_ctx* ctx, const cdp_fld_scale_desc* d, int16_t x, int16_t y) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const cdp_fld_font_slot& f = cdp_fld_font_tbl[ctx->dspl_size == LAYOUT_SMALL ? SLOT_NTS_SMALL : SLOT_NTS];
  const int32_t fh = cdp_fld_fnt_cell_h(f.font2), h = d->h / 7;
  const bool cmp = compact(d);
  fill(c, cmp ? x - fh / 2 : x - fh / 3, y - 2 * h - fh, fh / 2 + d->w, cmp ? fh + d->h : 2 * fh + d->h,
       cdp_fld_pal(d->bg));
  cdp_fld_set_outline(c, cdp_fld_pal(d->bg), cdp_fld_pal(d->fg));
  text_at(c, f.font2, "NOT TO SCALE", x, cmp ? y + fh / 4 : y + 2 * h + fh / 3, JUST_START);
}

extern "C" uint32_t cdp_fld_scale_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                       const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_scale_desc*>(desc);
  const auto* st = static_cast<const cdp_fld_scale_state*>(state);
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  // A NaN extent fails this comparison and goes to the ruler path, which then paints only the
  // background.
  if (st->extent < 0.0)
    cdp_fld_scale_not_to_scale(ctx, d, x, y);
  else
    cdp_fld_scale_draw(ctx, d, x, y, st);
  return CDP_FLD_TAKEN;
}
