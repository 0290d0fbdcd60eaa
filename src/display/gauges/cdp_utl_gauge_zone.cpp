// The zones of a gauge's values from its bands (normal, caution, warning), with the airframe's
// limit moving the top of the RPM and manifold-pressure scales, and the row of a value on a
// vertical scale.
#include <cmath>
#include <cstring>

#include "cdp_utl_gauge.h"
#include "iop_arfrm_cnfg.h"

namespace {

constexpr uint32_t QTY_RPM = 0, QTY_MAN = 1;
constexpr uint32_t TAG_RPM_LIMIT = 6078, TAG_MAN_LIMIT = 6104;
constexpr uint32_t UNREAD_ITEM = 0xCCCCCCCCu;  // an airframe item the cache could not read
constexpr float PEG_SPAN = 0.0016f;

// The airframe's top limit of the scale; false when the cache has none.
bool arfrm_limit(uint32_t tag, float* out) {
  uint32_t width = 0;
  const uint8_t* field = sys_arfrm_cnfg_field(tag, &width);
  if (!field || width < sizeof(float)) return false;
  uint32_t bits;
  memcpy(&bits, field, sizeof bits);
  memcpy(out, field, sizeof *out);
  return bits != UNREAD_ITEM && std::isfinite(*out);
}

bool in_band(float v, float lo, float hi) { return v >= lo && v <= hi; }

uint8_t low_end_zone(const cdp_utl_gauge_rec& r, float t, uint8_t caut) {
  if (t < r.lo_warn_start - r.min) return CDP_GAUGE_ZONE_NORM;
  if (t < r.lo_warn_end - r.min) return CDP_GAUGE_ZONE_WARN;
  if (t < r.lo_caut_end - r.min) return caut;
  return CDP_GAUGE_ZONE_NORM;
}

uint8_t high_end_zone(const cdp_utl_gauge_rec& r, float t, uint8_t caut) {
  if (t < r.max - r.hi_warn_end) return CDP_GAUGE_ZONE_NORM;
  if (t < r.max - r.hi_caut_end) return CDP_GAUGE_ZONE_WARN;
  if (t < r.max - r.norm_end) return caut;
  return CDP_GAUGE_ZONE_NORM;
}

// The RPM and MAN scales end where the airframe's limit is: the upper warning band, and the
// caution band when it is too narrow to tell, move with it.
void move_top(uint32_t qty, float t, cdp_utl_gauge_rec* r) {
  float limit;
  if (qty == QTY_RPM && !arfrm_limit(TAG_RPM_LIMIT, &limit)) return;
  if (qty == QTY_MAN && !arfrm_limit(TAG_MAN_LIMIT, &limit)) return;
  if (qty != QTY_RPM && qty != QTY_MAN) return;
  const float d = limit - r->hi_caut_end;
  if (r->hi_caut_end - r->norm_end < t) r->norm_end += d;
  r->hi_caut_end += d;
  r->hi_warn_end += d;
  r->max += d;
}

}  // namespace

extern "C" uint32_t cdp_utl_gauge_val_cnt(const cdp_utl_gauge_desc* d) {
  if (!d) return 0;
  const uint32_t n = d->flags & CDP_GAUGE_CNT_MASK;
  return n == CDP_GAUGE_CNT3 ? 3 : n == CDP_GAUGE_CNT2 ? 2 : 1;
}

extern "C" bool cdp_utl_gauge_val_ok(const cdp_utl_gauge_rec* r, uint32_t i) {
  if (!r || i >= CDP_GAUGE_VALS || !r->valid[i]) return false;
  return std::isfinite(r->ptr_val[i]) && std::isfinite(r->rdout_val[i]) && std::isfinite(r->min) &&
         std::isfinite(r->max);
}

extern "C" uint8_t cdp_utl_gauge_get_zone(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* rec, uint32_t i) {
  if (!d || !cdp_utl_gauge_val_ok(rec, i)) return CDP_GAUGE_ZONE_NONE;
  cdp_utl_gauge_rec r = *rec;
  const float t = (r.max - r.min) * PEG_SPAN;
  const uint8_t caut = (d->flags & CDP_GAUGE_NO_CAUT) ? CDP_GAUGE_ZONE_NORM : CDP_GAUGE_ZONE_CAUT;
  const uint8_t low = low_end_zone(r, t, caut);
  const uint8_t high = high_end_zone(r, t, caut);
  move_top(d->qty, t, &r);
  if ((d->flags & CDP_GAUGE_FORCE_MASK) == CDP_GAUGE_FORCED && r.forced_zone[i]) return r.forced_zone[i];
  const float v = r.rdout_val[i];
  if (v <= r.min) return low;
  if (v >= r.max) return high;
  if (in_band(v, r.lo_caut_end, r.norm_end)) return CDP_GAUGE_ZONE_NORM;
  if (in_band(v, r.lo_warn_end, r.hi_caut_end)) return caut;
  if (in_band(v, r.lo_warn_start, r.hi_warn_end)) return CDP_GAUGE_ZONE_WARN;
  return CDP_GAUGE_ZONE_NORM;
}

extern "C" uint8_t cdp_utl_gauge_max_zone(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r) {
  uint8_t z = CDP_GAUGE_ZONE_NONE;
  for (uint32_t i = 0; i < cdp_utl_gauge_val_cnt(d); ++i) {
    const uint8_t zi = cdp_utl_gauge_get_zone(d, r, i);
    if (zi > z) z = zi;
  }
  return z;
}

extern "C" int16_t cdp_utl_gauge_val_to_y(const int16_t* pos, const cdp_utl_gauge_rec* r,
                                          const cdp_utl_gauge_desc* d, float v) {
  if (!pos || !r || !d) return 0;
  const int32_t bottom = pos[1] + d->h;
  if (r->max == r->min || !std::isfinite(v)) return static_cast<int16_t>(bottom);
  const float f = (v - r->min) / (r->max - r->min);
  const float off = std::trunc(f * static_cast<float>(d->h - 1));
  // Callers clamp their values to the scale; anything else stays within the row range.
  if (!(std::fabs(off) < 32768.0f)) return static_cast<int16_t>(bottom);
  return static_cast<int16_t>(bottom - static_cast<int32_t>(off));
}
