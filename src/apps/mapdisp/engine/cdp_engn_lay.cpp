// Layout helpers that the engine page families share: gauge records with their readout limits,
// the value sources gauges bind to, and a dial's arc.
#include "cdp_engn_lay.h"

namespace {
constexpr float INVALID = 9.9e24f;
}

extern "C" const cdp_gauge_val_src cdp_engn_invalid_src[CDP_GAUGE_CYLS] = {
    {0, INVALID, INVALID}, {0, INVALID, INVALID}, {0, INVALID, INVALID},
    {0, INVALID, INVALID}, {0, INVALID, INVALID}, {0, INVALID, INVALID}};

extern "C" cdp_engn_rec cdp_engn_rec_get(uint32_t n) {
  cdp_engn_rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

extern "C" const cdp_gauge_val_src* cdp_engn_src(cdp_engn_item* items, uint32_t item, const cdp_engn_rec* r) {
  if (!items || !r || !r->valid) return cdp_engn_invalid_src;
  return reinterpret_cast<const cdp_gauge_val_src*>(&items[item]);
}

extern "C" void cdp_engn_dial_arc(cdp_gauge_dial* g, const cdp_gauge_scale* s, float start, float end) {
  if (!g || !s) return;
  const float lo = start < end ? start : end, sweep = start < end ? end - start : start - end;
  g->start = lo, g->end = lo + sweep;
  g->tbl[0] = {s->min, start < end ? 0.0f : sweep, 1.0f};
  g->tbl[1] = {s->max, start < end ? sweep : 0.0f, 1.0f};
  g->main.angle = g->main.angle2 = start;
  cdp_gauge_dial_calc_marks(s, g);
}
