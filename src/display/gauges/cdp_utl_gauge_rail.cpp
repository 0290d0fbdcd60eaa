// The rail gauge (type 0x53): two rails with band strips, inward ticks and scale labels; the left
// value's pointer a bar with a flag outside the left rail, the right value's its mirror outside
// the right rail; the N1 gauge's reference mark; title and readouts below.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"
#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "sys_usr_ftr.h"

namespace {

constexpr float N1_MARK_DEFAULT = 0.932f;
constexpr uint32_t WHITE = 15, CYAN = 6, LABEL_CODE = 0x858F;
constexpr int16_t PTR_W = 4, PEN_PTR = 2;

struct rails {
  int32_t xl, xr, right_strip, bar_l, bar_r;
};
rails rails_of(const cdp_utl_gauge_desc* d, int32_t x) {
  const int32_t w = d->w;
  return {x + w / 4 - 4, x + 3 * (w / 4) + 9, x + 3 * (w / 4) + 5, x + w / 6 - 10, x + 5 * (w / 6) + 10};
}

void vline(GFX_ctx* c, int32_t x, int32_t y, int32_t len, uint32_t colour) {
  cdp_fld_set_fill(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  GFX_fill_rect(c, int16_t(x), int16_t(y), 1, int16_t(len));
}
void hline(GFX_ctx* c, int32_t x0, int32_t x1, int32_t y, uint32_t colour) {
  cdp_fld_set_fill(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  GFX_fill_rect(c, int16_t(x0), int16_t(y), int16_t(x1 - x0 + 1), 1);
}

void fill_poly(GFX_ctx* c, const int16_t* pts, int32_t n, uint32_t colour) {
  uint8_t work[256];
  cdp_fld_set_fill(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  GFX_fill_polygon(c, n, pts, sizeof work, work);
}

void draw_mark(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const int16_t* pos, const cdp_utl_gauge_rec* r,
               const rails& rl, float mark) {
  if (d->qty != CDP_GAUGE_N1_QTY || !std::isfinite(mark)) return;
  const int32_t row = cdp_utl_gauge_val_to_y(pos, r, d, mark);
  GFX_ctx* c = &ctx->cnvs;
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t cx = side == 0 ? rl.xl : rl.xr + 1, s = side == 0 ? -1 : 1;
    const int16_t pts[18] = {int16_t(cx),         int16_t(row),     int16_t(cx),         int16_t(row - 6),
                             int16_t(cx + 5 * s), int16_t(row - 6), int16_t(cx + 5 * s), int16_t(row - 4),
                             int16_t(cx + 2 * s), int16_t(row),     int16_t(cx + 5 * s), int16_t(row + 4),
                             int16_t(cx + 5 * s), int16_t(row + 6), int16_t(cx),         int16_t(row + 6),
                             int16_t(cx),         int16_t(row)};
    fill_poly(c, pts, 9, CYAN);
  }
}

void draw_ticks(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int32_t x, int32_t y, const rails& rl) {
  // A scale of fewer than two ticks has none.
  if (!(d->flags & CDP_GAUGE_TICKS) || d->n < 2) return;
  const int32_t t = static_cast<int32_t>(std::trunc(static_cast<float>(d->w) * 0.12f));
  const int32_t gap = d->h / (d->n - 1);
  for (int32_t i = 0; i < d->n; ++i) {
    const int32_t row = y + gap * i;
    hline(&ctx->cnvs, rl.xl, rl.xl + t, row, WHITE);
    hline(&ctx->cnvs, x + 3 * (d->w / 4) - t + 9, rl.xr, row, WHITE);
  }
}

void draw_labels(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int32_t x, int32_t y, const cdp_utl_gauge_rec* r) {
  cdp_fld_num_desc nd, unused;
  if (!cdp_utl_gauge_scale_desc(d->qty, &nd, &unused)) return;
  nd.style = LABEL_CODE;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  for (int32_t j = 0; j <= 4; ++j) {
    float v = j == 0 ? r->max : r->min + static_cast<float>(j) * (r->max - r->min) / 5.0f;
    const int32_t row = j == 0 ? y + 2 : y + d->h - (d->h / 5) * j + 2;
    const uint32_t p = uint32_t(uint16_t(x + d->w / 2 + 2)) | uint32_t(uint16_t(row)) << 16;
    cdp_fld_num_evnt(ctx, &nd, &p, &v, &m);
  }
}

void draw_pointer(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const int16_t* pos, const cdp_utl_gauge_rec* r, uint32_t i,
                  int32_t bx) {
  const int32_t bottom = pos[1] + d->h;
  const int32_t row = cdp_utl_gauge_val_to_y(pos, r, d, cdp_utl_gauge_clamp(r, r->ptr_val[i]));
  const uint8_t zone = cdp_utl_gauge_get_zone(d, r, i);
  cdp_fld_box_pal_draw(ctx, int16_t(bx), int16_t(row), PTR_W, int16_t(bottom - row), cdp_utl_gauge_bar_code(zone));
  const int32_t tip = i == 0 ? bx + 13 : bx - 10;
  const int16_t tri[8] = {int16_t(bx + 1), int16_t(row),      int16_t(tip), int16_t(row),
                          int16_t(bx + 1), int16_t(row + 12), int16_t(bx + 1), int16_t(row)};
  fill_poly(&ctx->cnvs, tri, 4, cdp_utl_gauge_zone_clr(zone));
}

// The blank a readout keeps from a frame line at the canvas's edge: on a strip as narrow as its
// gauges the frame's left line lies just left of the canvas and its right line on the canvas's last
// column. The value field draws its box one column right of the extent it measures.
constexpr int16_t FRAME_GAP = 3, DRAWN_SHIFT = 1;
constexpr uint32_t FLD_TXT = 0x54;

// The columns the widest text a readout placed at x shows (its invalid form, the scale's maximum or
// the value itself) takes as drawn; false when it cannot be measured.
bool rdout_span(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, uint32_t i, int16_t x,
                int16_t y, int32_t* x0, int32_t* x1) {
  cdp_fld_num_desc nd;
  if (!cdp_utl_gauge_rdout_desc(d->qty, &nd)) return false;
  nd.style = cdp_utl_gauge_rdout_code(CDP_GAUGE_ZONE_NORM, false);
  *x0 = INT32_MAX, *x1 = INT32_MIN;
  for (float v : {9.9e24f, r->max, r->rdout_val[i]}) {
    if (!std::isfinite(v)) continue;
    int16_t box[4] = {};
    cdp_fld_measure_at(ctx, &nd, x, y, &v, box);
    if (box[2] < box[0]) continue;
    *x0 = std::min<int32_t>(*x0, box[0] + DRAWN_SHIFT), *x1 = std::max<int32_t>(*x1, box[2] + DRAWN_SHIFT);
  }
  return *x0 <= *x1;
}

// The columns the title centred at x takes as drawn; false without a title.
bool title_span(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, int16_t x, int16_t y,
                int32_t* x0, int32_t* x1) {
  char text[CDP_GAUGE_TXT];
  if (!cdp_utl_gauge_title_text(d, r, text) || !text[0]) return false;
  const cdp_fld_txt_desc td = {FLD_TXT, cdp_utl_gauge_title_code(CDP_GAUGE_ZONE_NORM, false), 0,
                               static_cast<int16_t>(strlen(text)), 0, 0, 0};
  int16_t box[4] = {};
  cdp_fld_measure_at(ctx, &td, x, y, text, box);
  if (box[2] < box[0]) return false;
  *x0 = box[0] + DRAWN_SHIFT, *x1 = box[2] + DRAWN_SHIFT;
  return true;
}

// Where readout i, placed at x on the title's line, stands: at x where its widest text keeps the
// blank from the canvas's edges, otherwise moved inward just as far as that needs; then, where it
// comes closer to the title than that blank, moved outward as far as the edge allows. At their
// places under the pointers, a narrow strip's readouts reached its frame lines.
int16_t rdout_x_inside(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, uint32_t i,
                       int16_t gauge_x, int16_t x, int16_t y) {
  const GFX_ctx& c = ctx->cnvs;
  int32_t x0 = 0, x1 = 0;
  if (c.clip_width <= 4 * FRAME_GAP || !rdout_span(ctx, d, r, i, x, y, &x0, &x1)) return x;
  const int32_t first = c.clip_left - c.org_x, last = first + c.clip_width - 1;
  const int32_t left = first + FRAME_GAP, right = last - 1 - FRAME_GAP;
  int32_t move = x0 < left ? left - x0 : x1 > right ? right - x1 : 0;
  int32_t t0 = 0, t1 = 0;
  if (title_span(ctx, d, r, int16_t(gauge_x + d->w / 2), y, &t0, &t1)) {
    if (i == 0 && x1 + move + FRAME_GAP >= t0) move = std::max<int32_t>(left - x0, std::min(move, t0 - FRAME_GAP - 1 - x1));
    if (i == 1 && x0 + move - FRAME_GAP <= t1) move = std::min<int32_t>(right - x1, std::max(move, t1 + FRAME_GAP + 1 - x0));
  }
  return int16_t(x + move);
}

void draw_readouts(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  if (!(d->flags & CDP_GAUGE_RDOUTS)) return;
  const int16_t row = int16_t(y + d->h + 18);
  cdp_utl_gauge_draw_rdout(ctx, d, r, 0, rdout_x_inside(ctx, d, r, 0, x, int16_t(x + d->w / 6 - 8), row), row);
  cdp_utl_gauge_draw_rdout(ctx, d, r, 1, rdout_x_inside(ctx, d, r, 1, x, int16_t(x + 5 * (d->w / 6) + 11), row), row);
  // A third value's readout stands centred below the title.
  if (cdp_utl_gauge_val_cnt(d) == 3) cdp_utl_gauge_draw_rdout(ctx, d, r, 2, int16_t(x + d->w / 2), int16_t(row + 16));
}

void draw_readouts_title(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  draw_readouts(ctx, d, x, y, r);
  cdp_utl_gauge_draw_title(ctx, d, r, int16_t(x + d->w / 2), int16_t(y + d->h + 18));
}

void draw(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  const int16_t pos[2] = {x, y};
  if (d->flags & CDP_GAUGE_BKGD) cdp_utl_gauge_fill_bkgd(ctx, d->w, d->h, pos);
  const rails rl = rails_of(d, x);
  {
    cdp_fld_cnvs_keep keep(&ctx->cnvs);
    vline(&ctx->cnvs, rl.xl, y, d->h + 1, WHITE);
    vline(&ctx->cnvs, rl.xr, y, d->h + 1, WHITE);
    draw_mark(ctx, d, pos, r, rl, cdp_utl_gauge_n1_mark());
    draw_ticks(ctx, d, x, y, rl);
  }
  cdp_utl_gauge_draw_bands(ctx, d, r, pos, int16_t(rl.xl), 6);
  cdp_utl_gauge_draw_bands(ctx, d, r, pos, int16_t(rl.right_strip), 6);
  if (d->flags & CDP_GAUGE_SCALE_LBLS) draw_labels(ctx, d, x, y, r);
  cdp_utl_gauge_draw_title(ctx, d, r, int16_t(x + d->w / 2), int16_t(y + d->h + 18));
  {
    cdp_fld_cnvs_keep keep(&ctx->cnvs);
    const int16_t pen_w = ctx->cnvs.pen_width, pen_h = ctx->cnvs.pen_height;
    ctx->cnvs.pen_width = ctx->cnvs.pen_height = PEN_PTR;
    if (cdp_utl_gauge_val_ok(r, 0)) draw_pointer(ctx, d, pos, r, 0, rl.bar_l);
    if (cdp_utl_gauge_val_ok(r, 1)) draw_pointer(ctx, d, pos, r, 1, rl.bar_r);
    if (!cdp_utl_gauge_val_ok(r, 0)) cdp_fld_draw_fail_x_2d(ctx, x, y, int16_t(x + 24), int16_t(y + d->h));
    if (!cdp_utl_gauge_val_ok(r, 1))
      cdp_fld_draw_fail_x_2d(ctx, int16_t(x + d->w - 24), y, int16_t(x + d->w), int16_t(y + d->h));
    ctx->cnvs.pen_width = pen_w;
    ctx->cnvs.pen_height = pen_h;
  }
  draw_readouts(ctx, d, x, y, r);
}

void open_rail(cdp_utl_gauge_rec* r) {
  for (uint8_t& z : r->forced_zone) z = 0;
}

constexpr cdp_utl_gauge_ops OPS = {draw, draw_readouts_title, open_rail};

}  // namespace

extern "C" float cdp_utl_gauge_n1_mark(void) {
  uint8_t set = 0;
  if (REG_read(CDP_GAUGE_N1_SET_TAG, &set, 1) != 0) {
    set = 0;
    REG_write(CDP_GAUGE_N1_SET_TAG, &set, 1);
  }
  float stored = N1_MARK_DEFAULT;
  if (REG_read(CDP_GAUGE_N1_TAG, &stored, sizeof stored) != 0) {
    stored = N1_MARK_DEFAULT;
    REG_write(CDP_GAUGE_N1_TAG, &stored, sizeof stored);
  }
  uint8_t ftr[4] = {};
  sys_usr_ftr_get(CDP_GAUGE_N1_FTR, ftr);
  if (ftr[0]) return stored;
  float mark = stored;
  if (!iop_zok_get_anlg_in(CDP_GAUGE_N1_INPUT, &mark)) mark = stored;
  if (mark != stored) {
    const uint8_t one = 1;
    REG_write(CDP_GAUGE_N1_TAG, &mark, sizeof mark);
    REG_write(CDP_GAUGE_N1_SET_TAG, &one, 1);
  }
  return mark;
}

extern "C" uint32_t cdp_utl_gauge_rail_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                             const cdp_msg* msg) {
  return cdp_utl_gauge_run(ctx, desc, pos, state, msg, &OPS);
}
