// The dial gauge (type 0x29): a 225-degree arc from the lower left (minimum) over the top to the
// lower right (maximum) with coloured band arcs and their ticks, white ticks, end labels, one
// needle with an outlined head, a readout and the title.
#include <cmath>

#include "cdp_fld_pal.h"
#include "cdp_main.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"

namespace {

// Maps values to angles and draws the dial from arcs, ticks and a needle. cdp_utl_gauge_run calls
// draw for full paints and only draw_readouts_title for blink messages, so the scale and needle
// stay untouched between them. Bands and needle share cdp_utl_gauge_dial_angle, which keeps them
// aligned. Angles are in degrees, counter-clockwise from the right, and fall as the value rises,
// so a sweep crosses zero near its end.
constexpr float DEG = 0.017453292519943295f;
constexpr int32_t START = 210, END = 345, PEN = 3, TICK_LEN = 7;
constexpr uint32_t WHITE = 15, RED = 8, YELLOW = 11, GREEN = 4;
constexpr uint32_t RDOUT_CODES[4] = {0x9D8F, 0x9D61, 0x9D0F, 0x9DE8};

struct dial {
  int32_t cx, cy, r;
};
dial dial_of(const cdp_utl_gauge_desc* d, int32_t x, int32_t y) {
  const int32_t hw = d->w / 2, hh = d->h / 2;
  return {x + hw, y + hh, hw < hh ? hw : hh};
}

// Rows grow downwards, so the sine is subtracted to make positive angles point up. Both
// coordinates are cut to whole pixels.
void point(const dial& g, float a, float dist, int32_t* px, int32_t* py) {
  *px = static_cast<int32_t>(std::trunc(static_cast<float>(g.cx) + dist * cosf(a * DEG)));
  *py = static_cast<int32_t>(std::trunc(static_cast<float>(g.cy) - dist * sinf(a * DEG)));
}

// GFX_line_to draws from the canvas's current point, so that point has to be set first.
void line(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  c->cur_x = int16_t(x0);
  c->cur_y = int16_t(y0);
  GFX_line_to(c, int16_t(x1), int16_t(y1), 2);
}

void pen(GFX_ctx* c, int16_t size) { c->pen_width = c->pen_height = size; }

// The arc over the top from angle a down to angle b (the drawing layer runs from its current point
// counter-clockwise on the screen, so it starts at b).
void arc(GFX_ctx* c, const dial& g, int32_t a, int32_t b, uint32_t colour) {
  // Bounds can meet after truncation to whole degrees: on a 0 to 1000 scale, 500 and 502 lie at
  // 97.5 and 97.05, both 97. Start and end would then be one point, so no arc is drawn.
  if (a == b) return;
  int32_t x0, y0, x1, y1;
  point(g, float(b), float(g.r), &x0, &y0);
  point(g, float(a), float(g.r), &x1, &y1);
  cdp_fld_set_outline(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  pen(c, PEN);
  c->line_mode = 2;
  c->fill_mode = 2;
  c->cur_x = int16_t(x0);
  c->cur_y = int16_t(y0);
  GFX_arc(c, int16_t(g.cx), int16_t(g.cy), int16_t(g.r), 0, int16_t(x1), int16_t(y1));
  pen(c, 1);
}

void ticks(GFX_ctx* c, const cdp_utl_gauge_desc* d, const dial& g, int32_t a, int32_t b, uint32_t colour) {
  // Fewer than two ticks would divide by zero in the spacing below.
  if (d->n < 2) return;
  cdp_fld_set_outline(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  c->line_mode = 2;
  pen(c, PEN);
  for (int32_t i = 0; i < d->n; ++i) {
    float t = float(START) - float(i) * 225.0f / float(d->n - 1);
    if (t < 0.0f) t += 360.0f;
    // When a is less than b the range runs through zero, so a tick is inside if it lies on either
    // side of it. With 6 ticks at 210, 165, 120, 75, 30 and 345, the range from 30 down to 345
    // takes the last two. The full scale, 210 to 345, wraps as well and takes them all.
    const bool in = a >= b ? (t >= float(b) && t <= float(a)) : (t <= float(a) || t >= float(b));
    if (!in) continue;
    int32_t x0, y0, x1, y1;
    point(g, t, float(g.r), &x0, &y0);
    point(g, t, float(g.r - TICK_LEN), &x1, &y1);
    line(c, x0, y0, x1, y1);
  }
  pen(c, 1);
}

void band(GFX_ctx* c, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, const dial& g, float lo, float hi,
          uint32_t colour) {
  const int32_t a = int32_t(std::trunc(cdp_utl_gauge_dial_angle(r, lo)));
  const int32_t b = int32_t(std::trunc(cdp_utl_gauge_dial_angle(r, hi)));
  // The arc would vanish by itself here, but ticks includes both ends and could still colour a
  // tick on the shared bound.
  if (lo == hi) return;  // an empty band
  arc(c, g, a, b, colour);
  ticks(c, d, g, a, b, colour);
}

uint32_t slot(uint8_t zone, bool on) {
  if (zone == CDP_GAUGE_ZONE_CAUT) return 1;
  if (zone == CDP_GAUGE_ZONE_WARN) return on ? 2 : 3;
  return 0;
}

void draw_readouts_title(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  if (d->flags & CDP_GAUGE_RDOUTS) {
    const bool on = cdp_dspl_flash_on() != 0;
    // The dial shows one value; a second and third readout stand below the first.
    for (uint32_t i = 0; i < cdp_utl_gauge_val_cnt(d); ++i) {
      cdp_fld_num_desc nd;
      if (!cdp_utl_gauge_rdout_desc(d->qty, &nd)) break;
      const bool ok = cdp_utl_gauge_val_ok(r, i);
      // An unusable value is shown in the normal colour, so it never blinks as a warning, and
      // 9.9e24 is passed in place of the reading.
      nd.style = RDOUT_CODES[slot(ok ? cdp_utl_gauge_get_zone(d, r, i) : uint8_t(CDP_GAUGE_ZONE_NORM), on)];
      cdp_utl_gauge_draw_value(ctx, &nd, ok ? r->rdout_val[i] : 9.9e24f, int16_t(x + d->w / 2),
                               int16_t(y + d->h - 17 + 16 * int32_t(i)));
    }
  }
  cdp_utl_gauge_draw_title(ctx, d, r, int16_t(x + d->w / 2), int16_t(y + (d->h / 3) * 2));
}

void needle(GFX_ctx* c, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, const dial& g) {
  // The angle function does not clamp, so the value is limited first and the needle stops at the
  // ends of the scale.
  const float a = cdp_utl_gauge_dial_angle(r, cdp_utl_gauge_clamp(r, r->ptr_val[0]));
  const uint8_t zone = cdp_utl_gauge_get_zone(d, r, 0);
  cdp_fld_set_outline(c, cdp_fld_pal(WHITE), cdp_fld_pal(cdp_utl_gauge_zone_clr(zone)));
  c->line_mode = 2;
  pen(c, PEN);
  int32_t p0x, p0y, qx, qy, p2x, p2y;
  point(g, a, float(g.r - 16), &p0x, &p0y);
  line(c, g.cx, g.cy, p0x, p0y);
  point(g, a, float(g.r - 8), &qx, &qy);
  const int32_t p1x = int32_t(std::trunc(float(qx) + 4.0f * cosf((a + 90.0f) * DEG)));
  const int32_t p1y = int32_t(std::trunc(float(qy) - 4.0f * sinf((a + 90.0f) * DEG)));
  point(g, a, float(g.r), &p2x, &p2y);
  // The head is a closed diamond from radius r - 16 to the tip at r, with its widest part at r -
  // 8. The fourth corner mirrors the second through the centre q: with qx = 100 and p1x = 104 it
  // lies at 96. The fifth point repeats the first to close the outline.
  const int16_t pts[10] = {int16_t(p0x),          int16_t(p0y),          int16_t(p1x), int16_t(p1y),
                           int16_t(p2x),          int16_t(p2y),          int16_t(2 * qx - p1x),
                           int16_t(2 * qy - p1y), int16_t(p0x),          int16_t(p0y)};
  GFX_polyline(c, 5, pts, 2);
  pen(c, 1);
}

void draw(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  const int16_t pos[2] = {x, y};
  if (d->flags & CDP_GAUGE_BKGD) cdp_utl_gauge_fill_bkgd(ctx, d->w, d->h, pos);
  const dial g = dial_of(d, x, y);
  GFX_ctx* c = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(c);
    // arc and ticks leave the pen at 1, so the size found here is put back by hand after the
    // bands.
    const int16_t pw = c->pen_width, ph = c->pen_height;
    arc(c, g, START, END, WHITE);
    if (d->flags & CDP_GAUGE_TICKS) ticks(c, d, g, START, END, WHITE);
    const bool caut = !(d->flags & CDP_GAUGE_NO_CAUT);
    // Bands go over the white arc and ticks, and neighbours share a bound whose tick both include.
    // The later call wins, so green, drawn last, owns the ticks at the edges of the normal band.
    if (caut) band(c, d, r, g, r->lo_warn_end, r->lo_caut_end, YELLOW);
    band(c, d, r, g, r->lo_warn_start, r->lo_warn_end, RED);
    if (caut) band(c, d, r, g, r->norm_end, r->hi_caut_end, YELLOW);
    // A caution end beyond max would give an angle past the end of the arc, so the upper warning
    // band needs scale left above it.
    if (r->max > r->hi_caut_end) band(c, d, r, g, r->hi_caut_end, r->hi_warn_end, RED);
    band(c, d, r, g, r->lo_caut_end, r->norm_end, GREEN);
    c->pen_width = pw;
    c->pen_height = ph;
  }
  if (d->flags & CDP_GAUGE_SCALE_LBLS) {
    cdp_fld_num_desc lo, hi;
    if (cdp_utl_gauge_scale_desc(d->qty, &lo, &hi)) {
      cdp_utl_gauge_draw_value(ctx, &lo, r->min, int16_t(x - 7), int16_t(y + d->h - 21));
      cdp_utl_gauge_draw_value(ctx, &hi, r->max, int16_t(x + d->w + 11), int16_t(y + d->h / 2 + 28));
    }
  }
  draw_readouts_title(ctx, d, x, y, r);
  // The cross covers the whole box and the needle is left out, since its angle would come from a
  // value that is not valid.
  if (r->valid[0] != 1 || !cdp_utl_gauge_val_ok(r, 0)) {
    cdp_fld_draw_fail_x_2d(ctx, x, y, int16_t(x + d->w), int16_t(y + d->h));
    return;
  }
  cdp_fld_cnvs_keep keep(c);
  const int16_t pw = c->pen_width, ph = c->pen_height;
  needle(c, d, r, g);
  c->pen_width = pw;
  c->pen_height = ph;
}

constexpr cdp_utl_gauge_ops OPS = {draw, draw_readouts_title, nullptr};

}  // namespace

extern "C" float cdp_utl_gauge_dial_angle(const cdp_utl_gauge_rec* r, float v) {
  if (r->max == r->min) return float(START);
  const float f = (v - r->min) / (r->max - r->min);
  // On a 0 to 100 scale, 0 gives 210, 50 gives 97.5 and 100 gives -15, which wraps to 345. The
  // result stays below 360 for values within the scale.
  float a = float(START) - f * 225.0f;
  if (a < 0.0f) a += 360.0f;
  return a;
}

extern "C" uint32_t cdp_utl_gauge_dial_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                             const cdp_msg* msg) {
  return cdp_utl_gauge_run(ctx, desc, pos, state, msg, &OPS);
}
