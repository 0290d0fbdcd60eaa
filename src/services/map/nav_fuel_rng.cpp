// The fuel range: fuel on board from the fuel totaliser's tags, the engines' total flow and the
// air data's true airspeed, with the pilot's reserve time.
#include "nav_fuel_rng.h"

#include "iop_air_intf.h"
#include "iop_eis_intf.h"
#include "reg_pvg.h"

namespace {

enum : uint32_t { TAG_FUEL_TOTAL = 10009, TAG_FUEL_USED = 10002, TAG_RESERVE = 3072 };
constexpr float NO_VALUE = 1e25f, TAG_UNSET = 9.9e24f;
constexpr float MIN_FLOW = 0.00010515032777777779f;
constexpr float MAX_ENDURANCE = 360000.0f, MAX_NM = 2500.0f, M_TO_NM = 0.00053996f;
constexpr int32_t RESERVE_DFLT = 2700;

// A failed read gives exactly TAG_UNSET, so callers can compare for equality.
float tag_float(uint32_t tag) {
  float v = TAG_UNSET;
  if (REG_read(tag, &v, sizeof v) < 0) v = TAG_UNSET;
  return v;
}

float fuel_on_board() {
  const float total = tag_float(TAG_FUEL_TOTAL), used = tag_float(TAG_FUEL_USED);
  // Without the fuel used there is no fuel figure. A missing total is not caught here, but leaves
  // a number so large that the endurance limit rejects it at ordinary flows.
  if (used == TAG_UNSET) return 0.0f;
  const float f = total - used;
  return f < 0.0f ? 0.0f : f;
}

bool within_range(float metres) { return metres >= 0.0f && metres * M_TO_NM <= MAX_NM; }

}  // namespace

// Every output is set before the first check, so out is defined on false too, though it may then
// hold some computed values.
extern "C" bool nav_fuel_range_of(float fuel, float flow, bool flow_ok, float tas, bool tas_ok, int32_t reserve_s,
                                  nav_fuel_rng* out) {
  *out = nav_fuel_rng{NO_VALUE, NO_VALUE, 0, flow, fuel, NO_VALUE, NO_VALUE};
  // The negated comparisons also reject NaN, and the minimum flow keeps the division away from
  // zero.
  if (!flow_ok || !(flow >= MIN_FLOW) || !tas_ok || !(tas > 0.0f)) return false;
  out->endurance = fuel / flow;
  out->rng_ttl = out->endurance * tas;
  if (!(out->endurance >= 0.0f && out->endurance <= MAX_ENDURANCE) || !within_range(out->rng_ttl)) return false;
  const float reserve = static_cast<float>(reserve_s);
  if (reserve > out->endurance) {
    out->rsrv_reached = 1;
    out->rng_rsrv = 0.0f;
    out->time_rsrv = 0.0f;
    return true;
  }
  // An endurance of 3600 s less a reserve of 2700 s leaves 900 s, or 90000 m at 100 m/s.
  out->time_rsrv = out->endurance - reserve;
  out->rng_rsrv = out->time_rsrv * tas;
  // Checked again because a negative reserve would lengthen the time.
  return out->time_rsrv <= MAX_ENDURANCE && within_range(out->rng_rsrv);
}

extern "C" bool nav_fuel_range(nav_fuel_rng* out) {
  float flow = 0.0f, tas = 0.0f;
  const bool flow_ok = iop_eis_get_ttl_fflow(&flow);
  const bool tas_ok = iop_air_get_tas(&tas);
  int32_t reserve = RESERVE_DFLT;
  // The default is set again in case a failed read changed the variable.
  if (REG_read(TAG_RESERVE, &reserve, sizeof reserve) < 0) reserve = RESERVE_DFLT;
  return nav_fuel_range_of(fuel_on_board(), flow, flow_ok, tas, tas_ok, reserve, out);
}
