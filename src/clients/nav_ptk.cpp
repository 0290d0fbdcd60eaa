// Parallel-track checks along the active route in the navigation region's leg table: the turn
// from a fix-terminated leg to the next, the anticipation an offset needs inside the turn, the
// offset turn point, and the course of the offset track between two offset turn points.
#include "nav_ptk.h"

#include <cmath>

#include "mth.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_intf_rgn.h"
#include "rte_leg.h"

namespace {

constexpr float PI_F = 3.14159265f;
constexpr uint8_t MODE_OBS = 1;
constexpr uint8_t STATE_DTO_OFF_RTE = 3;
constexpr uint32_t OFS_LMT_LEG = 14903;   // byte: last leg an offset may be flown on

void leg_ends(const uint8_t* e, float* start, float* end) {
  start[0] = nav_rgn::f32(e, NAV_LEG_OFS_START);
  start[1] = nav_rgn::f32(e, NAV_LEG_OFS_START + 4);
  end[0] = nav_rgn::f32(e, NAV_LEG_OFS_END);
  end[1] = nav_rgn::f32(e, NAV_LEG_OFS_END + 4);
}

// Zero has no sign here, so a straight continuation or a zero offset never counts as the inside of
// a turn.
bool same_sign(float a, float b) { return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f); }

}  // namespace

extern "C" bool rte_leg_is_fix_term(uint8_t type) {
  return type == RTE_LEG_DF || type == RTE_LEG_IF || type == RTE_LEG_TF;
}

extern "C" uint8_t nav_ptk_leg_chk(uint8_t b, float x, nav_turn_rec* t) {
  nav_turn_rec local;
  // Callers that need only the verdict may pass null. The record is cleared before the first
  // check, so an early return leaves no old values in it.
  if (!t) t = &local;
  *t = {};
  const uint8_t* d = nav_rgn::data();
  if (!d || !nav_intf_is_fresh()) return NAV_PTK_NOT;
  const uint8_t cnt = d[NAV_OFS_LEG_CNT];
  if (b == NAV_LEG_NONE || d[NAV_OFS_MODE] == MODE_OBS || b >= cnt || b >= NAV_LEG_MAX ||
      !rte_leg_is_fix_term(nav_rgn::leg(d, b)[NAV_LEG_OFS_TYPE]))
    return NAV_PTK_NA;
  const uint8_t lmt = d[OFS_LMT_LEG];
  // Route state 3 lifts the limit on the leg index.
  if (b > lmt && d[NAV_OFS_RTE_STATE] != STATE_DTO_OFF_RTE) return NAV_PTK_LIMIT;

  float s[2], e[2], init;
  leg_ends(nav_rgn::leg(d, b), s, e);
  nav_gc_crs_pair(s, e, &t->leg_len, &init, &t->final_crs);
  // Without a usable next leg the track is taken to run straight on: turn and anticipation stay 0.
  t->next_crs = t->final_crs;

  const uint32_t n = uint32_t{b} + 1;
  if (n < cnt && n < NAV_LEG_MAX && rte_leg_is_fix_term(nav_rgn::leg(d, n)[NAV_LEG_OFS_TYPE]) && b < lmt) {
    float ns[2], ne[2], nlen, nfin;
    leg_ends(nav_rgn::leg(d, n), ns, ne);
    nav_gc_crs_pair(ns, ne, &nlen, &t->next_crs, &nfin);
    t->turn = mth_wrap_pi_s(t->next_crs - t->final_crs);
    t->next = 1;
    if (std::fabs(t->turn) > NAV_PTK_MAX_TURN) return NAV_PTK_NOT;
    // An offset of 1000 with a 90-degree turn to the same side gives -1000: the offset track ends
    // that much before the fix. On the outside of the turn it is positive and the track grows.
    t->antcp = -(x * std::tan(t->turn / 2.0f));
    // Only the inside of a turn shortens the leg, so only there must the leg be at least as long
    // as the anticipation.
    if (same_sign(t->turn, x) && t->leg_len < std::fabs(t->antcp)) return NAV_PTK_NOT;
  }
  if (b == d[NAV_OFS_ACTV_LEG] && !t->next) {
    float ax = std::fabs(x);
    if (ax > nav_rgn::f32(d, NAV_OFS_ATK) || ax > t->leg_len) return NAV_PTK_NOT;
  }
  return NAV_PTK_OK;
}

extern "C" uint8_t nav_ptk_chk(uint8_t a, float x) {
  if (!nav_intf_is_fresh() || !nav_rgn::data()) return NAV_PTK_NOT;
  const uint8_t* d = nav_rgn::data();
  bool got = nav_intf_reserve_smphr();
  nav_turn_rec t1;
  uint8_t r = nav_ptk_leg_chk(a, x, &t1);
  float ax = std::fabs(x);
  // The costlier look at the next leg is taken only when the offset exceeds this leg's length or
  // the distance at NAV_OFS_ATK. If the next leg fails its own check, the first verdict stands.
  if (r == NAV_PTK_OK && t1.next && (ax > t1.leg_len || ax > nav_rgn::f32(d, NAV_OFS_ATK))) {
    float s[2], e[2], p1[2];
    leg_ends(nav_rgn::leg(d, a), s, e);
    nav_turn_ptk_posn(&t1, e, p1);
    nav_turn_rec t2;
    if (nav_ptk_leg_chk(static_cast<uint8_t>(a + 1), x, &t2) == NAV_PTK_OK) {
      float p2[2];
      leg_ends(nav_rgn::leg(d, a + 1u), s, e);
      nav_turn_ptk_posn(&t2, e, p2);
      // If the offset turn points have changed order, the course between them is about opposite to
      // the leg's, which this comparison catches.
      if (nav_crs_dev_gt_10(p1, p2, t2.final_crs)) r = NAV_PTK_NOT;
    }
  }
  if (got) nav_intf_release_smphr();
  return r;
}

extern "C" void nav_turn_ptk_posn(const nav_turn_rec* t, const float* pos, float* out) {
  if (!t || !pos || !out) return;
  const uint8_t* d = nav_rgn::data();
  const float o = d ? nav_rgn::f32(d, NAV_OFS_PTK_OFST) : 0.0f;
  const float dist = std::sqrt(t->antcp * t->antcp + o * o);
  // The point lies on the bisector of the turn. Coming in on 0 and leaving on 90 degrees, a
  // positive offset gives 45 + 90 = 135 degrees, to the right and short of the fix; a negative one
  // lies opposite.
  float crs = (PI_F - t->turn) / 2.0f + t->next_crs;
  if (o < 0.0f) crs += PI_F;
  nav_direct(pos, dist, mth_wrap_pi_s(crs), out);
}

extern "C" bool nav_crs_dev_gt_10(const float* p, const float* q, float crs) {
  float dist, init, fin;
  nav_gc_crs_pair(p, q, &dist, &init, &fin);
  // The wrap makes courses on both sides of north compare correctly: 359 against 1 degree differs
  // by 2, not 358.
  return std::fabs(mth_wrap_pi_s(fin - crs)) > NAV_PTK_MAX_CRS_DEV;
}
