// The digital gauge (type 0x39): a title and one to three readouts without a scale, in their
// zone's colours, the title short for single fuel and oil readouts.
#include <cstring>

#include "cdp_main.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"

namespace {

// Draws one to three numbers and a title, with layout and colours chosen by the value count. The
// handler gives OPS to cdp_utl_gauge_run, which calls draw for a full paint and draw_flash for
// blink messages. draw fills the background if asked and then runs draw_flash, so both paths paint
// the same readouts and title. The blink state is read anew on each paint, which is what makes
// warnings alternate.
constexpr uint32_t FLAG_RDOUT_ANCHOR = 0x10000, FLAG_NO_0X200 = 0x40000, ANCHOR_BITS = 0xc000;
constexpr uint16_t QTY_WORD_BIT = 0x200;
// Title and readout codes of a single value by zone slot: normal, caution, warning on, off.
constexpr uint32_t TITLE1[4] = {0x98F, 0x961, 0x90F, 0x9E8};
constexpr uint32_t RDOUT1[4] = {0x518F, 0x5161, 0x510F, 0x51E8};

// The result indexes TITLE1 and RDOUT1, so their order must match. Only a warning depends on the
// blink state, and a zone without its own case falls back to normal.
uint32_t slot(uint8_t zone, bool flash_on) {
  if (zone == CDP_GAUGE_ZONE_CAUT) return 1;
  if (zone == CDP_GAUGE_ZONE_WARN) return flash_on ? 2 : 3;
  return 0;
}

// A single value's label is shortened for the fuel and oil quantities.
const char* short_label(uint32_t qty) {
  switch (qty) {
    case 2: return "FFLOW";
    case 3: return "FPRES";
    case 7:
    case 8: return "OIL";
    default: return nullptr;
  }
}

// Only the first k entries of xs are written. For x = 0 and w = 120, three values stand at 21, 61
// and 101, and two at 13 and 109. The division comes before the multiplication by 5, so w = 100
// gives 80 + 1 rather than 83 + 1.
void rdout_positions(const cdp_utl_gauge_desc* d, int32_t x, uint32_t k, int32_t* xs) {
  const int32_t w = d->w;
  if (k == 3) xs[0] = x + w / 6 + 1, xs[1] = x + w / 2 + 1, xs[2] = x + 5 * (w / 6) + 1;
  else if (k == 2) xs[0] = x + w / 6 - 7, xs[1] = x + 5 * (w / 6) + 9;
  else xs[0] = x + w;
}

void draw_readouts(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  if (!(d->flags & CDP_GAUGE_RDOUTS)) return;
  const uint32_t k = cdp_utl_gauge_val_cnt(d);
  int32_t xs[3];
  rdout_positions(d, x, k, xs);
  const bool on = cdp_dspl_flash_on() != 0;
  for (uint32_t i = 0; i < k; ++i) {
    const uint8_t zone = cdp_utl_gauge_get_zone(d, r, i);
    // A value without a zone gets a cross over its own 48 by 18 pixel cell, and the loop goes on
    // so that the other values still show.
    if (zone == CDP_GAUGE_ZONE_NONE) {
      cdp_fld_draw_fail_x_2d(ctx, int16_t(xs[i] - 36), int16_t(y + 4), int16_t(xs[i] + 12), int16_t(y + 22));
      continue;
    }
    cdp_fld_num_desc nd;
    if (!cdp_utl_gauge_rdout_desc(d->qty, &nd)) return;
    nd.style = k == 1 ? RDOUT1[slot(zone, on)] : cdp_utl_gauge_rdout_code(zone, on);
    // The anchor bits come from the record here and must be merged after the style is chosen, or
    // that assignment would overwrite them.
    if (d->flags & FLAG_RDOUT_ANCHOR) nd.style = (nd.style & ~ANCHOR_BITS) | (r->rdout_bits & ANCHOR_BITS);
    if (d->flags & FLAG_NO_0X200) nd.fmt = static_cast<uint16_t>(nd.fmt & ~QTY_WORD_BIT);
    cdp_utl_gauge_draw_value(ctx, &nd, r->rdout_val[i], int16_t(xs[i]), int16_t(y + 19));
  }
}

void draw_title(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  const uint32_t k = cdp_utl_gauge_val_cnt(d);
  const bool on = cdp_dspl_flash_on() != 0;
  const uint8_t zone = cdp_utl_gauge_max_zone(d, r);
  const uint32_t code = k == 1 ? TITLE1[slot(zone, on)] : cdp_utl_gauge_title_code(zone, on);
  const bool unit = d->flags & CDP_GAUGE_UNIT;
  char label[CDP_GAUGE_TXT] = {}, unit_txt[CDP_GAUGE_TXT] = {};
  if (unit) cdp_utl_gauge_get_unit(d->qty, unit_txt);
  // Without a label the unit becomes the title; without either there is nothing to draw.
  if (d->flags & CDP_GAUGE_NO_LABEL) {
    if (!unit) return;
    strcpy(label, unit_txt);
  } else {
    cdp_utl_gauge_dgtl_title(d, r, label);
    // Two readouts leave the middle free, so label and unit are stacked there, 19 rows apart,
    // instead of being joined.
    if (unit && k == 2) {
      cdp_utl_gauge_draw_text(ctx, code, label, int16_t(x + d->w / 2 + 1), y);
      cdp_utl_gauge_draw_text(ctx, code, unit_txt, int16_t(x + d->w / 2 + 1), int16_t(y + 19));
      return;
    }
    if (unit) {
      const size_t n = strnlen(label, CDP_GAUGE_TXT - 1);
      // The space takes one character of the room and the unit at most the rest, so the terminator
      // lands no further than the last byte of label. A label that already fills the buffer stays
      // as it is, without a unit.
      const size_t room = CDP_GAUGE_TXT - 1 - n;
      if (room > 0) {
        label[n] = ' ';
        const size_t u = strnlen(unit_txt, room - 1);
        memcpy(label + n + 1, unit_txt, u);
        label[n + 1 + u] = '\0';
      }
    }
  }
  if (k == 3) cdp_utl_gauge_draw_text(ctx, code, label, int16_t(x + d->w / 2), int16_t(y - 8));
  else if (k == 2) cdp_utl_gauge_draw_text(ctx, code, label, int16_t(x + d->w / 2 + 1), int16_t(y + 19));
  else cdp_utl_gauge_draw_text(ctx, code, label, x, int16_t(y + 19));
}

void draw_flash(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  draw_readouts(ctx, d, x, y, r);
  draw_title(ctx, d, x, y, r);
}

void draw(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r) {
  const int16_t pos[2] = {x, y};
  if (d->flags & CDP_GAUGE_BKGD) cdp_utl_gauge_fill_bkgd(ctx, d->w, d->h, pos);
  draw_flash(ctx, d, x, y, r);
}

constexpr cdp_utl_gauge_ops OPS = {draw, draw_flash, nullptr};

}  // namespace

extern "C" void cdp_utl_gauge_dgtl_draw(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y,
                                        const cdp_utl_gauge_rec* r) {
  draw(ctx, d, x, y, r);
}
extern "C" void cdp_utl_gauge_dgtl_draw_flash(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y,
                                              const cdp_utl_gauge_rec* r) {
  draw_flash(ctx, d, x, y, r);
}

// The buffer is emptied first, so an early return still leaves a valid string. The short names
// apply only to a single value without CDP_GAUGE_LBL_TXT; everything else takes the common label.
extern "C" void cdp_utl_gauge_dgtl_title(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, char* out) {
  if (!out) return;
  out[0] = '\0';
  if (!d || (d->flags & CDP_GAUGE_NO_LABEL)) return;
  const char* s = cdp_utl_gauge_val_cnt(d) == 1 && !(d->flags & CDP_GAUGE_LBL_TXT) ? short_label(d->qty) : nullptr;
  if (s) strcpy(out, s);
  else cdp_utl_gauge_get_label(d, r, out);
}

extern "C" uint32_t cdp_utl_gauge_dgtl_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                             const cdp_msg* msg) {
  return cdp_utl_gauge_run(ctx, desc, pos, state, msg, &OPS);
}
