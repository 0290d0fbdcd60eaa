// The wind: each solution the ground velocity less the air velocity gives a sample of the wind
// vector, which a first-order filter with a 10 s time constant smooths (the first sample, and
// the first after the wind was lost, is taken as it is). The heading is the attitude unit's,
// magnetic, made true with the region's variation; the airspeed is the air data's true airspeed,
// published at 380 (with its flag 369) when it is at least 30 kt.
#include "nav_wind.h"

#include <cmath>
#include <cstring>

#include "iohub_b_data.h"
#include "iop_air_intf.h"
#include "mth.h"
#include "nav_intf.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

enum : uint32_t {
  OFS_TAS_OK = 369,
  OFS_TAS = 380,
  OFS_HDG_REF_MAG = 126,   // 1: the variation at 128 is known
  OFS_WIND = 32812,
  W_VALID = 0,
  W_DIR = 4,
  W_SPD = 8,
  W_TIME = 12,
};
constexpr float MIN_TAS = 15.433242f;   // 30 kt
constexpr float TAU_MS = 10000.0f;
constexpr double SCIR_TO_RAD = M_PI / 2147483648.0;

struct wind_state {
  bool have;
  float east, north;   // the wind's vector, the way it blows (m/s)
  uint32_t ms;
};
wind_state g_wind;

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }
float get_f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

// The true heading (radians): false without a heading or a known variation.
bool true_hdg(const uint8_t* d, float* hdg) {
  int32_t scir = 0;
  if (d[OFS_HDG_REF_MAG] != 1 || !iop_ahrs_get_hdg_scir(0, &scir)) return false;
  *hdg = mth_wrap_pi_s(static_cast<float>(scir * SCIR_TO_RAD) + get_f32(d + NAV_OFS_MAG_VAR));
  return std::isfinite(*hdg);
}

void no_wind(uint8_t* d) {
  g_wind.have = false;
  uint8_t* w = d + OFS_WIND;
  w[W_VALID] = 0;
  put_f32(w + W_DIR, NAV_INVALID_F);
  put_f32(w + W_SPD, NAV_INVALID_F);
}

}  // namespace

extern "C" void nav_wind_reset(void) { memset(&g_wind, 0, sizeof g_wind); }

extern "C" void nav_wind_updt(uint8_t* d, bool fix, float gs, float trk, uint32_t now) {
  float tas = 0.0f, hdg = 0.0f;
  // Without the air data's store (a unit without the sensor process) there is no airspeed to ask
  // for: asking would be reported each cycle.
  const bool air = iohub_b_fltr_is_attached() && iop_air_get_tas(&tas) && tas >= MIN_TAS;
  d[OFS_TAS_OK] = air ? 1 : 0;
  put_f32(d + OFS_TAS, air ? tas : NAV_INVALID_F);
  if (!fix || !air || !true_hdg(d, &hdg) || !std::isfinite(gs) || !std::isfinite(trk)) {
    no_wind(d);
    return;
  }
  const float east = gs * std::sin(trk) - tas * std::sin(hdg);
  const float north = gs * std::cos(trk) - tas * std::cos(hdg);
  if (!g_wind.have) {
    g_wind = {true, east, north, now};
  } else {
    const float k = std::fmin(1.0f, float(now - g_wind.ms) / TAU_MS);
    g_wind.east += (east - g_wind.east) * k;
    g_wind.north += (north - g_wind.north) * k;
    g_wind.ms = now;
  }
  uint8_t* w = d + OFS_WIND;
  w[W_VALID] = 1;
  put_f32(w + W_DIR, mth_wrap_pi_s(std::atan2(-g_wind.east, -g_wind.north)));
  put_f32(w + W_SPD, std::hypot(g_wind.east, g_wind.north));
  utl_put_le32(w + W_TIME, now);
}
