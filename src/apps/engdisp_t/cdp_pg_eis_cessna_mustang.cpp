// The Cessna Mustang engine page's rules: the target fan speed and thrust mode that the thrust
// lever and the engine units' status give, the "SYNC" and flap texts, the fuel unit the page
// forces, the high-altitude flag, the trims, the oil pressure and temperature bands from the engine
// units' limits with their timed behaviours, the demonstration gate and the engine event marker
// that appends a trend record to the data card.
#include <cmath>

#include "cdp_pg_eis_cessna_mustang_page.h"
#include "cdp_pt6a.h"
#include "sys_usr.h"

namespace {

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr float TLA_CRU = 42.5f, TLA_CLB = 50.5f, TLA_TO = 65.5f;
constexpr float HIGH_ALT_ON_M = 9144.111f, HIGH_ALT_OFF_M = 9083.15f;
constexpr uint32_t OP_LOW_CAUT_MS = 90000, OP_HIGH_CAUT_MS = 440000, OP_HIGH_WARN_MS = 500000;
constexpr float TRIM_SCALE = 32.468f, TRIM_MAX = 25;
constexpr uint8_t CODE_CAUTION = 8, CODE_WARNING = 11;

enum : uint32_t { DEMO_ON_BYTE = 16 };

constexpr uint32_t BAND_RED = 0xFFFF0000u, BAND_YELLOW = 0xFFFFFF00u, BAND_GREEN = 0xFF00FF00u;
constexpr uint32_t OT_HIGH_CAUT_MS = 90000;
enum : uint32_t { LIMITS = 4, BANDS = 5 };

// Four limits that ascend and end in a valid high warning.
bool ascending(const float* l) {
  if (!cdp_pt6a_valid(l[3])) return false;
  for (uint32_t i = 0; i + 1 < LIMITS; ++i)
    if (!(l[i] <= l[i + 1])) return false;
  return true;
}

// The first five bands: red, yellow, green, yellow, red, the last up to the scale's maximum.
void five_bands(cdp_gauge_scale* s, const float* l, const uint8_t* codes) {
  const uint32_t clr[BANDS] = {BAND_RED, BAND_YELLOW, BAND_GREEN, BAND_YELLOW, BAND_RED};
  for (uint32_t i = 0; i < BANDS; ++i) {
    s->val[i] = i < LIMITS ? l[i] : s->max;
    s->extra[i] = clr[i];
    s->zone[i] = codes[i];
  }
  if (s->count < BANDS) s->count = BANDS;
}

// A degree range open at both ends.
bool within(float v, float lo, float hi) { return v > lo && v < hi; }

}  // namespace

extern "C" mustang_thrust_t cdp_pg_eis_mustang_thrust(const mustang_fadec* f, float* target) {
  if (target) *target = INVALID;
  if (!f || !f->status_ok) return MUSTANG_THRUST_NONE;
  mustang_thrust_t m = MUSTANG_THRUST_NONE;
  float t = INVALID;
  if (f->status & MUSTANG_STATUS_TO_BIT) {
    m = MUSTANG_THRUST_TO, t = f->n1_to;
  } else if (!cdp_pt6a_valid(f->tla)) {
    m = MUSTANG_THRUST_NONE;
  } else if (f->tla <= TLA_CRU) {
    m = MUSTANG_THRUST_CRU, t = f->n1_cru;
  } else if (f->tla <= TLA_CLB) {
    m = MUSTANG_THRUST_CLB, t = f->n1_clb;
  } else if (f->tla <= TLA_TO) {
    m = MUSTANG_THRUST_TO, t = f->n1_to;
  }
  if (target) *target = cdp_pt6a_valid(t) ? t : INVALID;
  return m;
}

extern "C" const char* cdp_pg_eis_mustang_thrust_text(mustang_thrust_t m) {
  switch (m) {
    case MUSTANG_THRUST_TO: return "T/O";
    case MUSTANG_THRUST_CLB: return "CLB";
    case MUSTANG_THRUST_CRU: return "CRU";
    default: return "";
  }
}

extern "C" const char* cdp_pg_eis_mustang_sync_text(bool ok_1, uint32_t mode_1, bool ok_2, uint32_t mode_2) {
  return ok_1 && ok_2 && (mode_1 & MUSTANG_MODE_SYNC_BIT) && (mode_2 & MUSTANG_MODE_SYNC_BIT) ? "SYNC" : "";
}

extern "C" const char* cdp_pg_eis_mustang_flaps_text(float deg) {
  if (!cdp_pt6a_valid(deg)) return "";
  if (within(deg, -0.5f, 2.5f)) return "UP";
  if (within(deg, 13.5f, 16.5f)) return "TO/APR";
  if (within(deg, 28.5f, 40.5f)) return "LAND";
  return "";
}

extern "C" bool cdp_pg_eis_mustang_fuel_kg(uint8_t setting, uint8_t* forced) {
  const bool kg = setting == MUSTANG_FUEL_KG;
  if (forced) *forced = kg ? setting : uint8_t{MUSTANG_FUEL_LB};
  return kg;
}

extern "C" bool cdp_pg_eis_mustang_apply_fuel_unit(void) {
  const uint8_t setting = SYS_get_fuel_units();
  uint8_t forced = setting;
  const bool kg = cdp_pg_eis_mustang_fuel_kg(setting, &forced);
  if (forced != setting) SYS_set_fuel_units(forced);
  return kg;
}

extern "C" bool cdp_pg_eis_mustang_high_alt(bool was, float alt_m) {
  if (!cdp_pt6a_valid(alt_m)) return true;
  if (alt_m > HIGH_ALT_ON_M) return true;
  return was && alt_m >= HIGH_ALT_OFF_M;
}

extern "C" uint8_t cdp_pg_eis_mustang_op_caution(bool upper, uint32_t ms, uint8_t base) {
  if (!upper) return ms > OP_LOW_CAUT_MS ? CODE_WARNING : base;
  if (ms > OP_HIGH_WARN_MS) return CODE_WARNING;
  return ms > OP_HIGH_CAUT_MS ? CODE_CAUTION : base;
}

extern "C" float cdp_pg_eis_mustang_trim(float a, float b, float offset) {
  if (!cdp_pt6a_valid(a) || !cdp_pt6a_valid(b)) return INVALID;
  const float sum = a + b;
  if (sum == 0 || !std::isfinite(sum)) return INVALID;
  float t = (a - b) / sum * TRIM_SCALE;
  if (cdp_pt6a_valid(offset)) t += offset;
  return cdp_pt6a_valid(t) && !(t > TRIM_MAX) ? t : INVALID;
}

extern "C" bool cdp_pg_eis_mustang_op_bands(cdp_gauge_scale* s, const float* lim, bool plain, uint32_t low_ms,
                                            uint32_t high_ms) {
  if (!s || !lim || !ascending(lim)) return false;
  const uint8_t normal = plain ? 1 : 2;
  const uint8_t codes[BANDS] = {CODE_WARNING, cdp_pg_eis_mustang_op_caution(false, low_ms, CODE_CAUTION), normal,
                                cdp_pg_eis_mustang_op_caution(true, high_ms, normal), CODE_WARNING};
  five_bands(s, lim, codes);
  return true;
}

extern "C" bool cdp_pg_eis_mustang_ot_bands(cdp_gauge_scale* s, const float* lim_1, const float* lim_2, bool plain,
                                            uint32_t high_ms) {
  if (!s || !lim_1) return false;
  float l[LIMITS];
  for (uint32_t i = 0; i < LIMITS; ++i) l[i] = cdp_pt6a_valid(lim_1[i]) || !lim_2 ? lim_1[i] : lim_2[i];
  if (!ascending(l)) return false;
  const uint8_t codes[BANDS] = {CODE_WARNING, CODE_CAUTION, static_cast<uint8_t>(plain ? 1 : 2),
                                high_ms > OT_HIGH_CAUT_MS ? CODE_WARNING : CODE_CAUTION, CODE_WARNING};
  five_bands(s, l, codes);
  return true;
}

extern "C" bool cdp_pg_eis_mustang_demo_on(uint8_t sys_mode, const uint8_t* setting) {
  return sys_mode == MUSTANG_SYS_MODE_DEMO && setting && setting[DEMO_ON_BYTE] && (setting[0] || setting[1]);
}

extern "C" void cdp_pg_eis_mustang_trend_rec(const mustang_trend_vals* v, mustang_trend* t) {
  if (!t) return;
  ectm_init_rec(&t->rec);
  if (!v) return;
  t->v = *v;
  t->rec.vals[0] = &t->v.serial;
  t->rec.vals[1] = &t->v.rat;
  t->rec.vals[3] = &t->v.n1;
  t->rec.vals[5] = &t->v.n2;
  t->rec.vals[6] = &t->v.itt;
  t->rec.vals[7] = &t->v.fflow;
}

extern "C" bool cdp_pg_eis_mustang_event_marker(bool on, uint8_t* latch, const mustang_trend_vals* v) {
  if (!latch) return false;
  if (!on) {
    *latch = 0;
    return false;
  }
  if (*latch || !v) return false;
  mustang_trend t;
  cdp_pg_eis_mustang_trend_rec(v, &t);
  ectm_write_rec(&t.rec);
  *latch = 1;
  return true;
}
