// The track vector of a navigation view, kept by the update check: how far the aircraft goes along
// its ground track in the chosen time and the point where that takes it.
#include "mpm_trk_vec.h"

#include <cmath>

#include "mpm_avd.h"
#include "mpm_utl.h"
#include "pvt_intf.h"

namespace {

constexpr float MOVING_MPS = 0.447f;   // slower than this the aircraft stands
constexpr float NO_VALUE = 9.9e24f;
constexpr double RAD_TO_SEMI = 2147483648.0 / 3.14159265358979323846;
constexpr float TIMES[6] = {30.0f, 60.0f, 120.0f, 300.0f, 600.0f, 1200.0f};
constexpr uint8_t TIME_DFLT = 1;
constexpr int32_t NO_POSN = static_cast<int32_t>(0x80000000u);

bool own_posn(mpm_posn* p) {
  double r[2];
  if (!pvt_intf_get_posn(0, r) || !std::isfinite(r[0]) || !std::isfinite(r[1])) return false;
  *p = {static_cast<int32_t>(r[0] * RAD_TO_SEMI), static_cast<int32_t>(r[1] * RAD_TO_SEMI)};
  return true;
}

bool moving_speed(float* gs) { return pvt_intf_get_gs(gs) && std::isfinite(*gs) && *gs < NO_VALUE && *gs > MOVING_MPS; }

bool valid_track(float* trk) { return pvt_intf_get_trk(trk) && std::isfinite(*trk) && std::fabs(*trk) < NO_VALUE; }

}  // namespace

extern "C" {

float mpm_trk_vec_time(uint8_t idx) { return TIMES[idx < 6 ? idx : TIME_DFLT]; }

void mpm_trk_vec_updt(mpm_view* v) {
  if (!v) return;
  float gs = 0.0f, trk = 0.0f;
  const bool moving = moving_speed(&gs);
  v->trk_vec_m = moving ? gs * mpm_trk_vec_time(v->terr.ch57[1]) : 0.0f;
  mpm_posn own{NO_POSN, NO_POSN};
  const bool posn = own_posn(&own);
  v->trk_vec_lat = own.lat, v->trk_vec_lon = own.lon;
  v->trk_vec_flag = 0;
  if (pvt_intf_get_fix() < 2 || !posn || !v->terr.ch57[0] || !valid_track(&trk) || !moving) return;
  if (!(v->trk_vec_m > 3.0f * v->scale)) return;
  mpm_posn end{};
  mpm_avd_offset_posn(&own, v->trk_vec_m, trk, &end);
  v->trk_vec_lat = end.lat, v->trk_vec_lon = end.lon;
  v->trk_vec_flag = 1;
}

}  // extern "C"
