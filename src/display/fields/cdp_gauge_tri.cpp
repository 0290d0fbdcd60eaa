// The box gauge (field type 107): up to three readouts of value sources in a box, coloured by the
// zone of their readings, with the label and a second title coloured by the highest zone and a
// text record per value; an invalid reading shows the invalid box.
#include <algorithm>
#include <cstdarg>

#include "cdp_gauge_box.h"

namespace {

// Lays out a gauge record relative to its box, binds it to value sources and draws it on the
// page's events. An init call comes first because it clears the whole record, and with it earlier
// bindings. Binding then stores pointers, so each drawing event reads the sources' current
// readings. The handler first finds the zones of the valid readings, then draws titles and labels,
// then the readouts, all from the same zone array.
bool valid_src(const cdp_gauge_val_src* s) { return s && cdp_gauge_valid(s->reading); }

}  // namespace

extern "C" void cdp_gauge_tri_init(cdp_gauge_tri* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                                   float w, float h) {
  // Without a scale the record is left exactly as it was, not cleared.
  if (!g || !scale) return;
  *g = {};
  g->x = x, g->y = y, g->w = w, g->h = h;
  g->min = scale->min, g->max = scale->max;
  // One readout is shown, yet the loop below prepares every slot, so a larger count needs no
  // further setup.
  g->rdout_cnt = 1;
  for (uint32_t i = 0; i < CDP_GAUGE_BOX_VALS; ++i) {
    cdp_gauge_set_rdout(&g->rdouts[i], x + w, y, 1.0f, 1.0f, scale);
    cdp_gauge_zone_reset(&g->zones[i]);
    cdp_gauge_set_txt(&g->lbls[i], x, y, 0.0f, 1.0f, 12.0f);
  }
  cdp_gauge_rdout_fmt_dflt(&g->rdout_fmt);
  for (cdp_gauge_txt& t : g->titles) cdp_gauge_set_txt(&t, x, y, 0.0f, 1.0f, 12.0f);
  cdp_gauge_copy_text(g->titles[0].text, CDP_GAUGE_LBL_CHARS + 1, label);
  cdp_gauge_fill_rngs(scale, g->rngs);
}

extern "C" void cdp_gauge_box_init(cdp_gauge_tri* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                                   float w, float h) {
  if (!g || !scale) return;
  // The base init clears the record, so it must run before the two-readout layout. Slots from
  // index 2 on keep the base layout.
  cdp_gauge_tri_init(g, label, scale, x, y, w, h);
  g->rdout_cnt = 2;
  g->rdouts[0].x = x, g->rdouts[0].y = y + h, g->rdouts[0].fx = 0.0f, g->rdouts[0].fy = 1.0f;
  g->rdouts[1].x = x + w, g->rdouts[1].y = y + h, g->rdouts[1].fx = 1.0f, g->rdouts[1].fy = 1.0f;
  cdp_gauge_txt& t0 = g->titles[0];
  // With x = 100 and w = 80 the titles are centred on 140, the first ending 3 pixels above the box
  // and the second starting at its top edge.
  t0.x = x + 0.5f * w, t0.y = y - 3.0f, t0.fx = 0.5f, t0.fy = 1.0f;
  cdp_gauge_txt& t1 = g->titles[1];
  t1.x = x + 0.5f * w, t1.y = y, t1.fx = 0.5f, t1.fy = 0.0f;
  g->lbls[0].x = x, g->lbls[0].y = y - 3.0f, g->lbls[0].fx = 0.0f, g->lbls[0].fy = 1.0f;
  g->lbls[1].x = x + w, g->lbls[1].y = y - 3.0f, g->lbls[1].fx = 1.0f, g->lbls[1].fy = 1.0f;
}

extern "C" void cdp_gauge_box_init_va(cdp_gauge_tri* g, const char* label, const cdp_gauge_scale* scale, ...) {
  va_list ap;
  va_start(ap, scale);
  // Floats passed through an ellipsis arrive as doubles, and the order x, y, w, h must match the
  // caller's.
  const float x = static_cast<float>(va_arg(ap, double)), y = static_cast<float>(va_arg(ap, double));
  const float w = static_cast<float>(va_arg(ap, double)), h = static_cast<float>(va_arg(ap, double));
  va_end(ap);
  cdp_gauge_box_init(g, label, scale, x, y, w, h);
}

extern "C" void cdp_gauge_tri_bind_vals(const cdp_gauge_val_src* src, uint32_t count, cdp_gauge_tri* g) {
  if (!g || !src) return;
  const uint32_t n = std::min<uint32_t>(count, CDP_GAUGE_BOX_VALS);
  for (uint32_t i = 0; i < n; ++i) {
    // Only addresses are kept, so the caller's array must outlive the binding. A count below the
    // slot count leaves the remaining slots as they were.
    g->src[i] = &src[i];
    g->rdouts[i].value = &src[i].reading;
  }
}

extern "C" void cdp_gauge_tri_set_pt(float min, float max, cdp_gauge_tri* g) {
  if (!g) return;
  // Only the readouts' limits change; the gauge's own min and max and its zone ranges stay.
  for (cdp_gauge_rdout_rec& r : g->rdouts) r.min = min, r.max = max;
}

extern "C" void cdp_gauge_tri_move(float x, float y, cdp_gauge_tri* g) {
  if (!g) return;
  // The offsets are taken before x and y are overwritten: a move from x = 100 to 130 shifts every
  // part by 30.
  const float dx = x - g->x, dy = y - g->y;
  g->x = x, g->y = y;
  for (cdp_gauge_rdout_rec& r : g->rdouts) r.x += dx, r.y += dy;
  for (cdp_gauge_txt& t : g->titles) t.x += dx, t.y += dy;
  for (cdp_gauge_txt& t : g->lbls) t.x += dx, t.y += dy;
}

extern "C" uint32_t cdp_fld_box_gauge_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_tri*>(state);
  // The clamp keeps a larger rdout_cnt from running past the arrays below.
  const uint32_t n = std::min<uint32_t>(g->rdout_cnt, CDP_GAUGE_BOX_VALS);
  // Each valid reading's zone; the highest (the first on a tie) colours the titles.
  uint32_t zone[CDP_GAUGE_BOX_VALS] = {};
  bool valid[CDP_GAUGE_BOX_VALS] = {};
  for (uint32_t i = 0; i < n; ++i) {
    valid[i] = valid_src(g->src[i]);
    if (valid[i]) zone[i] = cdp_gauge_get_zone(g->src[i]->reading, g->rngs, CDP_GAUGE_SCALE_PTS, &g->zones[i]);
  }
  cdp_gauge_draw_zone_texts(ctx, g->titles, CDP_GAUGE_TITLES, g->title_clr_mode, g->lbls, g->lbl_clr_mode, zone, valid,
                            g->zones, n);
  for (uint32_t i = 0; i < n; ++i) {
    // An unbound slot draws nothing, while a bound one with an invalid reading gets the fail box
    // unless the colour mode is 1.
    if (!g->src[i]) continue;
    cdp_gauge_rdout_rec& r = g->rdouts[i];
    if (valid_src(g->src[i])) {
      cdp_gauge_zone_clrs_a(zone[i], &r.txt_clr, &r.box_clr, g->rdout_clr_mode, g->zones[i].in_zone_ms);
      cdp_gauge_draw_rdout(ctx, &r, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt);
    } else if (g->rdout_clr_mode != 1) {
      cdp_gauge_draw_fail_box(&r);
    }
  }
  return CDP_FLD_NOT_TAKEN;
}
