// The on-ground decision from the weight-on-wheels discretes, the GPS ground speed and the true
// airspeed, the engine-running test from the tachometer or N1 inputs, and the hour meter's count
// of a step from the engine speed.
#include "iop_utl.h"

#include <cmath>
#include <cstring>

#include "iohub_dscrt_data_intf.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_zok_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_utl";
constexpr float TAS_50KT = 25.72207f;

enum : uint32_t {
  MODE_CNFG = 2, MODE_TEST = 8, FIX_2D = 2,
  ENG_PISTON = 0, ENG_TURBINE = 1,
  IN_TACH_1 = 30, IN_TACH_2 = 55, IN_N1_1 = 25, IN_N1_2 = 50,
  FTR_TACH_ON_RUN = 38, TAG_TACH_LOW = 6079, TAG_TACH_HIGH = 6080,
};

const uint32_t GND_DSCRTS[] = {IOP_DSCRT_GEAR_GND_L, IOP_DSCRT_GEAR_GND_R, IOP_DSCRT_GEAR_GND_L2,
                               IOP_DSCRT_GEAR_GND_R2};
const uint32_t THRESHOLD[] = {1, 1, 2, 2, 3};

bool either_above(uint32_t a, uint32_t b, float lim) {
  float v;
  return (iop_zok_get_anlg_in(a, &v) && v > lim) || (iop_zok_get_anlg_in(b, &v) && v > lim);
}

}  // namespace

extern "C" float iop_utl_cnfg_f32(uint32_t tag) {
  uint32_t w = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(tag, &w);
  float v = 0;
  if (!f || w < sizeof v) return 0;
  memcpy(&v, f, sizeof v);
  return std::isfinite(v) ? v : 0;
}

extern "C" uint8_t iop_get_on_grnd(uint8_t* out) {
  uint32_t n = 0, active = 0, inactive = 0;
  for (uint32_t d : GND_DSCRTS) {
    if (iohub_dscrt_data_is_avail(d)) ++n;
    uint8_t v;
    if (!iohub_dscrt_data_get_in(d, &v)) continue;
    if (v == 1) ++active;
    if (v == 0) ++inactive;
  }
  uint8_t on_ground;
  uint8_t decided = 1;
  float tas;
  const bool tas_ok = iop_air_get_avg_tas(&tas);
  if (active >= THRESHOLD[n]) {
    on_ground = 1;
  } else if (inactive >= THRESHOLD[n]) {
    on_ground = 0;
  } else if (pvt_intf_get_fix() >= FIX_2D) {
    on_ground = !pvt_intf_is_gs_abv_30kt() && (!tas_ok || tas <= TAS_50KT);
  } else if (tas_ok) {
    on_ground = tas <= TAS_50KT;
  } else {
    const uint8_t mode = SYS_get_mode();
    on_ground = mode == MODE_CNFG || mode == MODE_TEST;
    decided = 0;
  }
  if (out) *out = on_ground;
  return decided;
}

extern "C" bool iop_utl_is_eng_running(void) {
  uint8_t on_ground = 0;
  iop_get_on_grnd(&on_ground);
  if (on_ground) return false;
  uint32_t width = 0;
  const uint8_t* type = sys_arfrm_cnfg_field(IOP_ARFRM_TAG_ENG_TYPE, &width);
  if (!type || width == 0) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  switch (*type) {
    case ENG_PISTON: return either_above(IN_TACH_1, IN_TACH_2, 100.0f);
    case ENG_TURBINE: return either_above(IN_N1_1, IN_N1_2, 0.05f);
    default:
      UTL_rpt_err(SRC, __LINE__, 0, nullptr);
      return false;
  }
}

extern "C" bool iop_utl_is_eng_stopped(void) { return !iop_utl_is_eng_running(); }

extern "C" bool iop_utl_tach_timer_step(float dt, float* add) {
  *add = 0;
  uint8_t on_run = 0;
  if (sys_usr_ftr_get(FTR_TACH_ON_RUN, &on_run) == ERR_OK && on_run == 1) {
    if (!iop_utl_is_eng_running()) return false;
    *add = dt;
    return true;
  }
  float rpm = 0;
  const float lo = iop_utl_cnfg_f32(TAG_TACH_LOW), hi = iop_utl_cnfg_f32(TAG_TACH_HIGH);
  if (iop_zok_get_anlg_in(IN_TACH_1, &rpm) && hi != lo) {
    const float above = rpm - lo > 0 ? rpm - lo : 0;
    *add = dt * above / (hi - lo);
  }
  return true;
}
