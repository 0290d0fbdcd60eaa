// The vertical bar gauge (type 0x5c): one to three framed columns with band strips along their
// inner edges and a bar of 2-pixel segments up to each value, coloured by its zone; the title
// above and the readouts below.
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"

namespace {

// Draws the column gauge and hands its drawing functions to cdp_utl_gauge_run through the OPS
// table. columns_of turns the gauge's width and value count into pixel columns, and both the full
// drawing and the readout pass take their positions from it, so the two stay aligned. A full
// drawing lays down the background, frames, band strips, labels and readouts, then the bars and
// names of valid values, and the crosses of invalid ones last. The record is read and never
// changed here.
constexpr uint16_t FRAME_CODE = 0x98F;
constexpr uint32_t NAME_CODE = 0x58F, FLD_TXT = 0x54;
constexpr int16_t NAME_CHARS = 6, SEG_H = 2, SEG_STEP = 3;

// Per column: frame left edge, band strip column, segment box, name and readout positions.
struct column {
  int32_t frame, strip, seg, name, rdout;
};

// Column centres lie at sixths of the width: 1, 3 and 5 for three columns, 1 and 5 for two, the
// middle for one. With w = 120, s is 20 and a frame is 30 wide, so three columns have frames at x
// + 0, x + 45 and x + 90; the outer two are pushed 5 pixels outwards. The bar is w / 4 - 10 = 20
// wide, which leaves 5 pixels on either side for the strips.
uint32_t columns_of(const cdp_utl_gauge_desc* d, int32_t x, column* out) {
  const int32_t w = d->w, s = w / 6, q = w / 4, e = w / 8, b = w / 4 - 10;
  switch (cdp_utl_gauge_val_cnt(d)) {
    case 3:
      out[0] = {x + s - q / 2 - 5, x + s - e - 5, x + s - b / 2 - 5, x + e + s - 2, x + s - 4};
      out[1] = {x + 3 * s - q / 2, x + 3 * s - e, x + 3 * s - b / 2, x + e + 3 * s + 3, x + 3 * s + 1};
      out[2] = {x + 5 * s - q / 2 + 5, x + 5 * s - e + 5, x + 5 * s - b / 2 + 5, x + e + 5 * s + 8, x + 5 * s + 6};
      return 3;
    case 2:
      out[0] = {x + s - q / 2, x + s - e, x + s - b / 2, x + e + s + 3, x + s + 1};
      out[1] = {x + 5 * s - q / 2, x + 5 * s - e, x + 5 * s - b / 2, x + e + 5 * s + 3, x + 5 * s - 1};
      return 2;
    default:
      out[0] = {x + w / 2 - q / 2, x + w / 2 - e, x + w / 2 - b / 2, x + e + w / 2 + 3, x + w / 2 + 1};
      return 1;
  }
}

// Works out the columns again because it is also an OPS entry and can run without draw. The
// readouts depend on their flag; the title does not.
void draw_readouts_title(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  column cols[3];
  const uint32_t k = columns_of(d, x, cols);
  if (d->flags & CDP_GAUGE_RDOUTS)
    for (uint32_t i = 0; i < k; ++i) cdp_utl_gauge_draw_rdout(ctx, d, r, i, int16_t(cols[i].rdout), int16_t(y + d->h + 20));
  cdp_utl_gauge_draw_title(ctx, d, r, int16_t(x + d->w / 2), int16_t(y - 6));
}

void draw_name(cdp_ctx* ctx, const cdp_utl_gauge_rec* r, uint32_t i, int16_t x, int16_t y) {
  char name[NAME_CHARS + 1] = {};
  // strnlen bounds the read when the stored name fills its field without a terminator, and the
  // zeroed seventh byte ends the copy.
  memcpy(name, r->name[i], strnlen(r->name[i], NAME_CHARS));
  const cdp_fld_txt_desc td = {FLD_TXT, NAME_CODE, 0, NAME_CHARS, 0, 0, 0};
  // Column in the low half, row in the high half. The step through uint16_t keeps a negative x
  // from spreading its sign bits into the row.
  const uint32_t pos = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  cdp_fld_txt_evnt(ctx, &td, &pos, name, &m);
}

void draw_bar(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const int16_t* pos, const cdp_utl_gauge_rec* r, uint32_t i,
              const column& c) {
  // The bar's length comes from ptr_val, while its colour comes from the zone, which is judged on
  // rdout_val.
  const int16_t base = cdp_utl_gauge_val_to_y(pos, r, d, r->min);
  const int16_t top = cdp_utl_gauge_val_to_y(pos, r, d, cdp_utl_gauge_clamp(r, r->ptr_val[i]));
  // Whole segments count and the remainder is dropped: base 200 and top 189 give 11 / 3 = 3
  // segments, at rows 197, 194 and 191, each 2 high with a 1-pixel gap.
  const int32_t segs = (base - top) / SEG_STEP;
  const uint16_t code = cdp_utl_gauge_bar_code(cdp_utl_gauge_get_zone(d, r, i));
  for (int32_t k = 0; k < segs; ++k)
    cdp_fld_box_pal_draw(ctx, int16_t(c.seg), int16_t(base - SEG_STEP - SEG_STEP * k), int16_t(d->w / 4 - 10), SEG_H, code);
}

// The failure crosses over the invalid columns.
void cross(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int32_t x, int32_t y, uint32_t k, uint32_t i) {
  // One column is crossed over the gauge's middle third. Three columns take a third each, the
  // outer ones shifted 5 pixels outwards like their frames; with w = 120 they span -5 to 35, 40 to
  // 80 and 85 to 125 from x.
  const int32_t t = d->w / 3, h = d->h;
  int32_t x0 = x + t, x1 = x + 2 * t;
  if (k == 3) {
    const int32_t l[3] = {x - 5, x + t, x + 2 * t + 5}, rr[3] = {x + t - 5, x + 2 * t, x + 3 * t + 5};
    x0 = l[i], x1 = rr[i];
  } else if (k == 2) {
    const int32_t l[2] = {x, x + 2 * t}, rr[2] = {x + t, x + 3 * t};
    x0 = l[i], x1 = rr[i];
  }
  cdp_fld_draw_fail_x_2d(ctx, int16_t(x0), int16_t(y), int16_t(x1), int16_t(y + h));
}

// Where the scale's ends are labelled: right of the gauge, at its top and bottom rows.
void draw_scale_labels(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  cdp_fld_num_desc lo, hi;
  // A quantity without scale formats gets no end labels at all.
  if (!cdp_utl_gauge_scale_desc(d->qty, &hi, &lo)) return;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  float vmax = r->max, vmin = r->min;
  const uint32_t pmax = uint32_t(uint16_t(x + d->w + 2)) | uint32_t(uint16_t(y + 2)) << 16;
  const uint32_t pmin = uint32_t(uint16_t(x + d->w + 2)) | uint32_t(uint16_t(y + d->h - 6)) << 16;
  cdp_fld_num_evnt(ctx, &hi, &pmax, &vmax, &m);
  cdp_fld_num_evnt(ctx, &lo, &pmin, &vmin, &m);
}

void draw(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  const int16_t pos[2] = {x, y};
  if (d->flags & CDP_GAUGE_BKGD) cdp_utl_gauge_fill_bkgd(ctx, d->w, d->h, pos);
  column cols[3];
  const uint32_t k = columns_of(d, x, cols);
  // All frames go down before any strip, since the strips lie on the frames' own edge columns and
  // would be covered otherwise.
  for (uint32_t i = 0; i < k; ++i) cdp_fld_box_pal_draw(ctx, int16_t(cols[i].frame), y, int16_t(d->w / 4), d->h, FRAME_CODE);
  for (uint32_t i = 0; i < k; ++i) {
    cdp_utl_gauge_draw_bands(ctx, d, r, pos, int16_t(cols[i].strip), 3);
    // The right-hand strip ends flush with the frame: for w = 120 it starts 27 pixels in and is 3
    // wide.
    cdp_utl_gauge_draw_bands(ctx, d, r, pos, int16_t(cols[i].strip + d->w / 4 - 3), 3);
  }
  if (d->flags & CDP_GAUGE_SCALE_LBLS) draw_scale_labels(ctx, d, x, y, r);
  draw_readouts_title(ctx, d, x, y, r);
  for (uint32_t i = 0; i < k; ++i) {
    // An invalid value gets neither bar nor name, which also keeps non-finite numbers out of the
    // row arithmetic.
    if (!cdp_utl_gauge_val_ok(r, i)) continue;
    draw_bar(ctx, d, pos, r, i, cols[i]);
    if (d->flags & CDP_GAUGE_NAMES) draw_name(ctx, r, i, int16_t(cols[i].name), int16_t(y + 12));
  }
  for (uint32_t i = 0; i < k; ++i)
    if (!cdp_utl_gauge_val_ok(r, i)) cross(ctx, d, x, y, k, i);
}

constexpr cdp_utl_gauge_ops OPS = {draw, draw_readouts_title, nullptr};

}  // namespace

extern "C" uint32_t cdp_utl_gauge_vbar_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                             const cdp_msg* msg) {
  return cdp_utl_gauge_run(ctx, desc, pos, state, msg, &OPS);
}
