// The delayed colour of an exceedance band: a value that has just crossed from the normal band
// into an exceedance band shows the normal colour until it has stayed beyond the boundary for the
// band's delay; a value already beyond the boundary when the tracker starts shows the
// configured colour at once.
#include "eis_t_utl.h"
#include "tsk_usr.h"

namespace {

bool passed(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// The value is on the normal side of the boundary, or has just crossed it from there.
bool on_normal_side(const eis_band_dly* d, int32_t band) { return d->to < d->from ? band >= d->from : band <= d->from; }
bool just_crossed(const eis_band_dly* d, int32_t band) {
  if (d->to < d->from) return band <= d->to && d->prev >= d->from;
  return band >= d->to && d->prev <= d->from;
}

}  // namespace

extern "C" void eis_band_dly_init(eis_band_dly* d, cdp_gauge_rng* bands, cdp_gauge_zone_st* zone, int32_t from,
                                  int32_t to, int32_t delay_ms) {
  if (!d) return;
  const bool ok = bands && from >= 0 && to >= 0 && from < static_cast<int32_t>(EIS_BAND_CNT) &&
                  to < static_cast<int32_t>(EIS_BAND_CNT);
  *d = eis_band_dly{ok ? bands : nullptr, zone, from, to, ok ? bands[to].zone : uint8_t{0}, to, delay_ms, 0, 0};
}

extern "C" void eis_band_dly_updt(eis_band_dly* d, float value) {
  if (!d || !d->bands || !d->zone) return;
  cdp_gauge_get_zone(value, d->bands, EIS_BAND_CNT, d->zone);
  // A missing value crosses nothing: the colours stay as they are.
  if (d->zone->idx >= EIS_BAND_CNT) return;
  const int32_t band = static_cast<int32_t>(d->zone->idx);
  const uint32_t now = tsk_usr_get_timer();
  if (on_normal_side(d, band)) {
    d->bands[d->to].zone = d->bands[d->from].zone;
    d->pending = 0;
  } else if (just_crossed(d, band)) {
    d->bands[d->to].zone = d->bands[d->from].zone;
    d->pending = 1;
    d->deadline = now + static_cast<uint32_t>(d->delay_ms);
  }
  if (d->pending && passed(now, d->deadline)) {
    d->bands[d->to].zone = d->saved;
    d->pending = 0;
  }
  d->prev = band;
}
