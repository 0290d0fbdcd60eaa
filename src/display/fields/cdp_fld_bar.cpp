// The segmented bar gauge (type 74): a row of segments from the left, or a column from the
// bottom, lit in proportion to a fraction inside a bevelled frame, optionally with the fraction
// as a number drawn by the numeric value field.
#include <cmath>

#include "cdp_fld_num.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_struct.h"

namespace {

// Splits the gauge's length into equal segments, works out how many of them a fraction lights, and
// paints those as flat boxes over the frame. The layout step holds the arithmetic and the draw
// step paints from its result, so the geometry can be had without drawing. Unlit segments are not
// painted; the frame's own fill shows there.
constexpr uint8_t BAR_VERTICAL = 1, BAR_NUMBER = 2;
constexpr int32_t NUM_DY = 6;

// A flat box in one palette colour.
uint16_t flat_style(int32_t idx) {
  // Border and fill get the same index, so the box shows no visible edge.
  const uint16_t i = static_cast<uint16_t>(idx & 31);
  return static_cast<uint16_t>(i | i << 5 | CDP_BOX_FLAT << CDP_BOX_SHADE_SHIFT);
}

float lit_fraction(float f) {
  // The negated test also sends a NaN to 0, which a plain f <= 0 would let through.
  if (!(f > 0.0f)) return 0.0f;
  return f > 1.0f ? 1.0f : f;
}

}  // namespace

extern "C" bool cdp_fld_bar_layout(const cdp_fld_bar_state* st, cdp_fld_bar_segs* out) {
  const int32_t n = st->segs, m = st->margin, gap = st->gap;
  // Zero segments would divide by zero below; out is left untouched and the caller draws the frame
  // alone.
  if (n == 0) return false;
  const bool vert = (st->flags & BAR_VERTICAL) != 0;
  const int32_t length = vert ? st->h : st->w, across = vert ? st->w : st->h;
  // Integer division leaves the remainder unused at the far end: length 100, margin 2, gap 1 and
  // 10 segments give (100 - 4 - 9) / 10 = 8.
  const int32_t seg = (length - 2 * m - gap * (n - 1)) / n;
  const float f = lit_fraction(st->fraction);
  cdp_fld_bar_segs s{};
  s.seg_w = vert ? across - 2 * m : seg;
  s.seg_h = vert ? seg : across - 2 * m;
  s.step = seg + gap;
  // A single segment is a continuous bar: its length follows the fraction instead of a count.
  if (n == 1) {
    s.lit = f > 0.0f ? 1 : 0;
    s.lit_len = int32_t(f * float(seg));
  } else {
    // Rounds to the nearest whole segment. With 96 usable pixels and a step of 9, a fraction of
    // 0.5 gives 5.83, so 5; a fraction of 1 gives 11, which the next line cuts to the segment
    // count of 10.
    const int32_t lit = s.step > 0 ? int32_t(f * float(length - 2 * m) / float(s.step) + 0.5f) : 0;
    s.lit = lit > n ? n : lit;
    s.lit_len = seg;
  }
  *out = s;
  return true;
}

extern "C" void cdp_fld_bar_draw(cdp_ctx* ctx, int16_t x, int16_t y, const cdp_fld_bar_state* st) {
  cdp_fld_box_pal_draw(ctx, x, y, st->w, st->h, flat_style(st->frame));
  cdp_fld_bar_segs s;
  if (cdp_fld_bar_layout(st, &s)) {
    const bool vert = (st->flags & BAR_VERTICAL) != 0;
    const int32_t m = st->margin;
    for (int32_t i = 0; i < s.lit; ++i) {
      const int32_t len = st->segs == 1 ? s.lit_len : vert ? s.seg_h : s.seg_w;
      if (len <= 0) break;
      if (vert) {
        // Segment 0 sits at the bottom. A partly lit single segment keeps its lower edge and grows
        // upwards, hence the top at sy + seg_h - len.
        const int32_t sy = y + st->h - m - s.seg_h - i * s.step;
        cdp_fld_box_pal_draw(ctx, int16_t(x + m), int16_t(sy + s.seg_h - len), int16_t(s.seg_w), int16_t(len),
                             flat_style(st->lit));
      } else {
        cdp_fld_box_pal_draw(ctx, int16_t(x + m + i * s.step), int16_t(y + m), int16_t(len), int16_t(s.seg_h),
                             flat_style(st->lit));
      }
    }
  }
  if (st->flags & BAR_NUMBER) {
    cdp_fld_num_desc nd{};
    nd.type = 70;
    nd.style = st->num_style;
    nd.fmt = st->num_fmt;
    nd.width = st->num_w;
    nd.decimals = static_cast<int8_t>(st->num_dec);
    nd.box_w = st->num_box_w;
    const float f = st->fraction;
    // The bar clamps a bad fraction, but the number must not hide it: outside 0 to 1, or NaN, it
    // is passed on as the invalid value.
    const double v = f >= 0.0f && f <= 1.0f ? double(f) : double(CDP_NUM_INVALID);
    const int16_t p[2] = {static_cast<int16_t>(x + st->w / 2), static_cast<int16_t>(y + st->h / 2 + NUM_DY)};
    cdp_fld_num_draw_val(ctx, &nd, p, v);
  }
}

extern "C" uint32_t cdp_fld_bar_evnt(cdp_ctx* ctx, const void*, const uint32_t* pos, void* state, const cdp_msg* msg) {
  if (ctx && pos && state && cdp_fld_is_draw(msg))
    cdp_fld_bar_draw(ctx, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), static_cast<const cdp_fld_bar_state*>(state));
  // The message is reported as not taken even after drawing.
  return CDP_FLD_NOT_TAKEN;
}
