// The engine pages' readers of the airframe configuration's gauge, readout and tick records.
// A missing item reads as bytes 0xCC: its band count is clamped to the ten bands, and a range
// that is not finite or not increasing makes the gauge invalid.
#include "cdp_engn_cnfg.h"

#include <cmath>
#include <cstring>

#include "iop_arfrm_cnfg.h"

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint32_t READOUT_SIZE = 8, TICK_SIZE = 8;

// The record's bytes, when the cache holds it at least `size` wide.
const uint8_t* record(uint32_t first_tag, uint32_t n, uint32_t size) {
  if (n >= CDP_ENGN_CNFG_RECS) return nullptr;
  uint32_t width = 0;
  const uint8_t* p = sys_arfrm_cnfg_field(first_tag + n, &width);
  return p && width >= size ? p : nullptr;
}

bool range_ok(float min, float max) { return std::isfinite(min) && std::isfinite(max) && max > min; }

float f32_at(const uint8_t* p, uint32_t at) {
  float v;
  memcpy(&v, p + at, sizeof v);
  return v;
}

}  // namespace

extern "C" bool cdp_engn_gauge_get(uint32_t n, cdp_engn_gauge* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  const uint8_t* p = record(CDP_ENGN_TAG_GAUGE0, n, CDP_ENGN_GAUGE_SIZE);
  if (!p) return false;
  memcpy(&out->scale, p, sizeof out->scale);
  if (out->scale.count > CDP_GAUGE_SCALE_PTS) out->scale.count = CDP_GAUGE_SCALE_PTS;
  memcpy(out->title, p + CDP_ENGN_GAUGE_TITLE_OFST, CDP_ENGN_GAUGE_TITLE_LEN);
  out->title[CDP_ENGN_GAUGE_TITLE_LEN] = 0;
  out->valid = range_ok(out->scale.min, out->scale.max);
  return out->valid;
}

extern "C" bool cdp_engn_readout_get(uint32_t n, cdp_engn_range* out) {
  if (!out) return false;
  *out = {INVALID, INVALID, false};
  const uint8_t* p = record(CDP_ENGN_TAG_READOUT0, n, READOUT_SIZE);
  if (!p) return false;
  out->min = f32_at(p, 0);
  out->max = f32_at(p, 4);
  out->valid = range_ok(out->min, out->max);
  return out->valid;
}

extern "C" bool cdp_engn_tick_get(uint32_t n, cdp_engn_ticks* out) {
  if (!out) return false;
  *out = {0, 0, false};
  const uint8_t* p = record(CDP_ENGN_TAG_TICK0, n, TICK_SIZE);
  if (!p) return false;
  out->minor = f32_at(p, 0);
  out->major = f32_at(p, 4);
  out->valid = std::isfinite(out->minor) && std::isfinite(out->major) && out->minor >= 0 && out->major > 0;
  return out->valid;
}

extern "C" float cdp_engn_gauge_mid(uint32_t n) {
  cdp_engn_gauge g;
  if (!cdp_engn_gauge_get(n, &g)) return INVALID;
  return (g.scale.min + g.scale.max) / 2;
}
