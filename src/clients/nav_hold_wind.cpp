// Wind-corrected speeds of a holding pattern: the wind triangle of a wind record, the mean
// ground speeds of the sector table, and the wind estimated from opposite and crossing sectors.
#include "nav_hold_wind.h"

#include <cmath>

#include "mth.h"
#include "nav_intf_rgn.h"

namespace {

constexpr float PI_F = 3.14159265f;
constexpr uint32_t OFS_HOLD_SPD = 52;    // speed of every leg when the airspeed is not usable
constexpr uint32_t OFS_TAS = 380;
constexpr uint32_t OFS_WIND_SPD = 32820;
constexpr uint8_t TURN_RIGHT = 2;
constexpr int32_t HALF = NAV_GS_SCTR_CNT / 2;

// C++ keeps the sign of a remainder, so a downward scan that reaches -1 needs the second modulo to
// land on sector 35.
const nav_gs_sctr& sctr(int32_t j) { return nav_gs_sctrs.sctr[((j % 36) + 36) % 36]; }

float hypot2(float x, float y) { return std::sqrt(x * x + y * y); }

// Keeps an asin argument within -1..1 (the wind speed is below the airspeed here).
float clamp_unit(float v) { return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v; }

}  // namespace

extern "C" {

nav_gs_sctr_tbl nav_gs_sctrs = {{}, 1, {}};

uint8_t nav_gs_sctr_of(float a) {
  float j = std::trunc(a / NAV_GS_SCTR_WIDTH + 18.0f);
  // An angle of exactly +pi would index one past the table.
  if (!(j >= 0.0f)) return 0;
  if (j > float(NAV_GS_SCTR_CNT - 1)) return NAV_GS_SCTR_CNT - 1;
  return static_cast<uint8_t>(j);
}

void nav_hold_wind_spds(float* spds, const nav_wind* wind, float crs, uint8_t turn) {
  const uint8_t* d = nav_rgn::data();
  if (!spds || !wind || !d) return;
  float tas = nav_rgn::f32(d, OFS_TAS);
  // The negated comparison also rejects NaN. An airspeed no greater than the wind speed has no
  // dependable triangle, so all four slots get one fallback speed.
  if (!(tas >= NAV_HOLD_MIN_TAS) || tas <= nav_rgn::f32(d, OFS_WIND_SPD)) {
    float v = nav_rgn::f32(d, OFS_HOLD_SPD);
    for (uint32_t i = 0; i < NAV_HOLD_SPD_CNT; ++i) spds[i] = v;
    return;
  }
  float w = wind->spd, dir = wind->dir;
  float wv[2] = {w * std::sin(dir), w * std::cos(dir)};   // east, north
  // dir is where the wind blows from, so the wind vector is subtracted from the air vector.
  // Airspeed 100, wind 20 from the west and course north give a correction of -0.201 rad and 97.98
  // on both straight legs.
  float wca = std::asin(clamp_unit(w / tas * std::sin(mth_wrap_pi_s(dir - crs))));
  float h1 = mth_wrap_pi_s(crs + wca);
  float h2 = mth_wrap_pi_s(h1 + PI_F - 2.0f * wca);
  float gs1 = hypot2(tas * std::sin(h1) - wv[0], tas * std::cos(h1) - wv[1]);
  float gs2 = hypot2(tas * std::sin(h2) - wv[0], tas * std::cos(h2) - wv[1]);
  // q is the angle, in the turning direction, from the inbound course to the downwind heading.
  // Within 0..pi the first turn sweeps through downwind and takes airspeed plus wind; the other
  // turn takes the larger leg speed. In the example above a right turn has q = pi/2, giving 120
  // and 97.98.
  float q = turn == TURN_RIGHT ? (dir + PI_F) - crs : crs - (dir + PI_F);
  q = mth_wrap_pi_s(q);
  float fast = tas + w, slow = gs1 > gs2 ? gs1 : gs2;
  bool tail_first = q > 0.0f && q <= PI_F;
  spds[NAV_HOLD_SPD_IN] = gs1;
  spds[NAV_HOLD_SPD_OUT] = gs2;
  spds[NAV_HOLD_SPD_TURN1] = tail_first ? fast : slow;
  spds[NAV_HOLD_SPD_TURN2] = tail_first ? slow : fast;
}

bool nav_wind_pair_comp(uint8_t j, float* along, float* cross) {
  const nav_gs_sctr& a = sctr(j);
  const nav_gs_sctr& b = sctr(j + 9);
  const nav_gs_sctr& c = sctr(j + HALF);
  if (a.samples <= 0 || b.samples <= 0 || c.samples <= 0 || !(b.mean > 0.0f)) return false;
  if (along) *along = (a.mean - c.mean) / 2.0f;
  // Opposite ground speeds on any line multiply to airspeed squared minus wind squared, so a * c /
  // b stands in for the sector opposite b. Means of 120, 97.98 and 80 give 20 along and 0 across.
  if (cross) *cross = (b.mean - a.mean * c.mean / b.mean) / 2.0f;
  return true;
}

bool nav_wind_from_sctrs(nav_wind* out) {
  float north = 0.0f, east = 0.0f;
  uint32_t n = 0;
  for (uint8_t j = 0; j < NAV_GS_SCTR_CNT; ++j) {
    float along, cross;
    if (!nav_wind_pair_comp(j, &along, &cross)) continue;
    float theta = float(int32_t(j) - HALF) * NAV_GS_SCTR_WIDTH;
    // Rotates the pair's components from the sector's direction to north and east, so that the
    // pairs can be averaged.
    north += along * std::cos(theta) - cross * std::sin(theta);
    east += cross * std::cos(theta) + along * std::sin(theta);
    ++n;
  }
  if (n == 0 || !out) return false;
  north /= float(n);
  east /= float(n);
  out->valid = 1;
  out->spd = hypot2(north, east);
  // The averaged vector points downwind; adding pi gives the direction the wind comes from, as
  // nav_hold_wind_spds expects.
  out->dir = mth_wrap_pi_s(std::atan2(east, north) + PI_F);
  out->tas_m_gs = 0.0f;
  return true;
}

bool nav_gs_sctr_max(uint8_t start, int8_t step, float* out) {
  float best = 0.0f;
  for (int32_t i = 0; i < HALF; ++i) {
    const nav_gs_sctr& s = sctr(int32_t(start) + i * step);
    if (s.samples > 0 && s.mean > best) best = s.mean;
  }
  if (best == 0.0f) return false;
  if (out) *out = best;
  return true;
}

bool nav_hold_sctr_spds(float* spds, float crs, uint8_t turn) {
  if (!spds || nav_gs_sctrs.disabled) return false;
  uint8_t j = nav_gs_sctr_of(mth_wrap_pi_s(crs));
  uint8_t k = nav_gs_sctr_of(mth_wrap_pi_s(crs + PI_F));
  // Both leg sectors need samples before a slot is written; on failure the caller's preset speeds
  // stay.
  if (sctr(j).samples <= 0 || sctr(k).samples <= 0) return false;
  int8_t step = turn == TURN_RIGHT ? 1 : -1;
  spds[NAV_HOLD_SPD_IN] = sctr(j).mean;
  spds[NAV_HOLD_SPD_OUT] = sctr(k).mean;
  nav_gs_sctr_max(j, step, &spds[NAV_HOLD_SPD_TURN1]);
  nav_gs_sctr_max(k, step, &spds[NAV_HOLD_SPD_TURN2]);
  return true;
}

}  // extern "C"
