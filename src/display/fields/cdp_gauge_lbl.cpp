// The three-value time box (field type 112): up to three durations in seconds at the box's top
// right, each coloured by its zone and shown invalid outside the integer limits, with the label
// and a second title coloured by the highest zone among the times shown, and a text record per
// value.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cdp_gauge_box.h"
#include "gdi_draw_util.h"

namespace {

constexpr uint32_t INVALID_T = 0x7FFFFFFF;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint8_t KIND_HM = 38;  // hours and minutes; the default-unit bit does not fit the kind byte

bool valid_time(const uint32_t* v) { return v && *v != INVALID_T; }

// Whether a time lies within the box's integer limits.
bool inside_lims(uint32_t v, const cdp_gauge_lbl& g) {
  return static_cast<int64_t>(v) >= g.min && static_cast<int64_t>(v) <= g.max;
}

// A float limit as an integer, held within int32.
int32_t int_lim(float v) {
  if (!(v > -2147483648.0f)) return INT32_MIN;
  if (v >= 2147483647.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" void cdp_gauge_lbl_init(cdp_gauge_lbl* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                                   float w, float h) {
  if (!g || !scale) return;
  *g = {};
  g->x = x, g->y = y, g->w = w, g->h = h;
  g->min = int_lim(scale->min), g->max = int_lim(scale->max);
  g->val_cnt = 1;
  for (uint32_t i = 0; i < CDP_GAUGE_BOX_VALS; ++i) {
    cdp_fld_tval_state& t = g->tvals[i];
    t.kind = KIND_HM;
    t.txt = {WHITE, 0, 15.0f, 0.0f, gdi_get_fnt_for_hght(15.0f), 1.0f, 1.0f};
    t.seconds = INVALID_T;
    t.x = x + w, t.y = y;
    cdp_gauge_zone_reset(&g->zones[i]);
    cdp_gauge_set_txt(&g->lbls[i], x, y, 0.0f, 1.0f, 12.0f);
  }
  for (cdp_gauge_txt& t : g->titles) cdp_gauge_set_txt(&t, x, y, 0.0f, 1.0f, 12.0f);
  cdp_gauge_copy_text(g->titles[0].text, CDP_GAUGE_LBL_CHARS + 1, label);
  cdp_gauge_fill_rngs(scale, g->rngs);
}

extern "C" void cdp_gauge_lbl_bind_vals(const uint32_t* items, uint32_t count, cdp_gauge_lbl* g) {
  if (!g || !items) return;
  const uint32_t n = std::min<uint32_t>(count, CDP_GAUGE_BOX_VALS);
  for (uint32_t i = 0; i < n; ++i) g->vals[i] = &items[i];
}

extern "C" void cdp_gauge_lbl_set_lims(float min, float max, cdp_gauge_lbl* g) {
  if (!g) return;
  g->min = int_lim(min);
  g->max = int_lim(max);
}

extern "C" uint32_t cdp_fld_time_box_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_lbl*>(state);
  const uint32_t n = std::min<uint32_t>(g->val_cnt, CDP_GAUGE_BOX_VALS);
  uint32_t zone[CDP_GAUGE_BOX_VALS] = {};
  bool valid[CDP_GAUGE_BOX_VALS] = {};
  // A time outside the integer limits is shown invalid, so it colours neither the titles nor its
  // text record: a title in a warning colour over "__:__" would alarm for a time nobody sees.
  for (uint32_t i = 0; i < n; ++i) {
    valid[i] = valid_time(g->vals[i]) && inside_lims(*g->vals[i], *g);
    if (valid[i])
      zone[i] = cdp_gauge_get_zone(static_cast<float>(*g->vals[i]), g->rngs, CDP_GAUGE_SCALE_PTS, &g->zones[i]);
  }
  cdp_gauge_draw_zone_texts(ctx, g->titles, CDP_GAUGE_TITLES, g->title_clr_mode, g->lbls, g->lbl_clr_mode, zone, valid,
                            g->zones, n);
  // The times draw on every event the box draws on, the blink phases too.
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_FLD_EV_DRAW;
  for (uint32_t i = 0; i < n; ++i) {
    if (!g->vals[i]) continue;
    cdp_fld_tval_state& t = g->tvals[i];
    const uint32_t v = *g->vals[i];
    t.seconds = valid[i] ? v : INVALID_T;
    if (valid[i]) cdp_gauge_zone_clrs_a(zone[i], &t.txt.fg, &t.txt.bg, g->val_clr_mode, g->zones[i].in_zone_ms);
    cdp_fld_tval_evnt(ctx, nullptr, nullptr, &t, &draw);
  }
  return CDP_FLD_NOT_TAKEN;
}
