// The forward-looking pass of terrain awareness: the clearance of the phase, the corridor ahead
// (look-ahead time and distance, half-width, floors, turned velocity), the terrain database's
// search of it, the caution or warning of every point by the time to reach it (a low-clearance
// point in the landing zone of a runway near by is no alert), and the alerting points published
// in the region's two lists, at most ten each.
#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "nav_gc_pt_leg.h"
#include "prx_taws.h"
#include "utl_bytes.h"

namespace {

constexpr float NM_HALF = 925.9945f, NM_2 = 3703.978f, NM_5 = 9259.9453125f, NM_1_5 = 2777.9834f;
constexpr float KT_200 = 102.89124f;
// The inverse of RAD_TO_UNITS, for reading back the points that the terrain search returns.
constexpr float PT_TO_RAD = 2.9258520051200776e-09f;
constexpr double RAD_TO_UNITS = 341780768.0;
constexpr float EARTH_R_SQ = 4.068063e13f;
constexpr float G = 9.80665f;
constexpr float MAX_TURN = 0.34905714f;
constexpr float NM = 1851.989f, LZ_SIDE = 1388.9918f;
// Runway ends come in another scale, 2^31 units to pi, so the two factors must not be exchanged.
constexpr double SCIR_TO_RAD = 1.462918079267163e-9;

// Required clearance in metres, indexed by twice the phase plus one when descending.
const float RTC[8] = {30.480371f, 30.480371f, 213.362595f, 152.401855f, 106.681297f, 91.441109f, 45.720554f, 30.480371f};
const float RTC_FAR_DEP[2] = {106.681297f, 91.441109f};
const float MIN_LA[4] = {925.9945f, 3703.978f, 1851.989f, 925.9945f};
const int16_t FLOOR_BASE[4] = {76, 304, 152, 76};
const int16_t REQ_CLR[4] = {30, 152, 91, 30};

prx_taws_state& st() { return *prx_taws_state_get(); }

int32_t to_units(float rad) { return static_cast<int32_t>(static_cast<double>(rad) * RAD_TO_UNITS); }

float wrap_pi(float a) {
  // Corrects by one turn at most, which is enough for the difference of two longitudes: 3.1 -
  // (-3.1) = 6.2 becomes about -0.08.
  const float pi = 3.14159265f;
  if (a > pi) a -= 2 * pi;
  if (a < -pi) a += 2 * pi;
  return a;
}

uint8_t classify_point(float x, const prx_taws_pt& p, bool obstacle, const float* k, prx_taws_pt_eval* ev) {
  const prx_taws_state& s = st();
  const float v = s.speed, vs = s.filt_vs;
  const float d = prx_taws_dist_to(static_cast<float>(p.lat) * PT_TO_RAD, static_cast<float>(p.lon) * PT_TO_RAD);
  const float h = static_cast<float>(p.elev);
  // Time to the point at the present speed; the speed must not be zero, which alerts_may_run has
  // seen to for the cycle.
  const float g = d / v;
  const float cc = s.gps_alt - h;
  const float delta = h - ((g - k[2]) * vs + s.gps_alt);
  *ev = {d, g, delta, h};
  // Turns the height deficit into a warning time. Level in phase 3 at 100 m/s, a point 100 m above
  // gives 34.5 s for a warning and 52.6 s for a caution, so 2000 m ahead, or 20 s, it is a
  // warning. A point 30 m below falls back to the minimums of 15 s and 30 s, and at 20 s it is a
  // caution.
  float q = (delta - k[1]) / k[0] + k[4];
  // Must come before the next line, because the caution time builds on the warning time without
  // its 15 s minimum.
  const float t = std::fmax(q + k[5], 30.0f);
  q = std::fmax(q, 15.0f);
  const bool above = s.gps_alt < h;
  (void)x;
  // In a descent, too little present clearance raises a point within the caution time to a
  // warning, even when the warning time alone is not reached.
  if (g <= q || (static_cast<float>(REQ_CLR[s.phase & 3]) + k[3] >= cc && g <= t && s.dscnd)) {
    if (obstacle) return above ? TAWS_AL_IOIW : TAWS_AL_ROCW;
    return above ? TAWS_AL_ITIW : TAWS_AL_RTCW;
  }
  if (g <= t) {
    if (obstacle) return above ? TAWS_AL_IOIC : TAWS_AL_ROCC;
    return above ? TAWS_AL_ITIC : TAWS_AL_RTCC;
  }
  return TAWS_AL_NONE;
}

bool known_end(int32_t lat, int32_t lon) { return lat != 0x7FFFFFFF && lon != 0x7FFFFFFF; }

// These are the codes classify_point gives to points that are not above the aircraft.
bool is_low_clearance(uint8_t code) {
  return code == TAWS_AL_ROCC || code == TAWS_AL_RTCC || code == TAWS_AL_ROCW || code == TAWS_AL_RTCW;
}

void publish(const prx_taws_flta_list* lists) {
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  const uint32_t CNT[2] = {TAWS_TRN_CNT, TAWS_OBS_CNT}, PTS[2] = {TAWS_TRN_PTS, TAWS_OBS_PTS},
                 ALRT[2] = {TAWS_TRN_ALRT, TAWS_OBS_ALRT};
  for (uint32_t l = 0; l < 2; ++l) {
    uint32_t n = 0;
    // Points without an alert are skipped and the rest close up: alerts on points 0 and 3 land in
    // entries 0 and 1. An entry takes ten bytes, with its alert code at the same index in a
    // separate array.
    for (int16_t i = 0; i < lists[l].cnt && n < TAWS_RGN_PTS; ++i) {
      if (!lists[l].alrt[i]) continue;
      uint8_t* e = r + PTS[l] + 10 * n;
      utl_put_le32(e, static_cast<uint32_t>(lists[l].pts[i].lat));
      utl_put_le32(e + 4, static_cast<uint32_t>(lists[l].pts[i].lon));
      utl_put_le16(e + 8, static_cast<uint16_t>(lists[l].pts[i].elev));
      r[ALRT[l] + n] = lists[l].alrt[i];
      ++n;
    }
    utl_put_le16(r + CNT[l], static_cast<uint16_t>(n));
  }
  prx_taws_rgn_unlock();
}

}  // namespace

extern "C" float prx_taws_dist_to(float lat, float lon) {
  const prx_taws_state& s = st();
  float cos_lat = std::cos(static_cast<float>(s.posn[0]));
  // At a pole the rounded cosine can come out zero or slightly negative; the floor keeps it
  // positive.
  if (cos_lat < 3.9196398e-6f) cos_lat = 3.9196398e-6f;
  const float half_sin = 0.5f * std::sin(static_cast<float>(s.posn[0]));
  const float dlat = lat - static_cast<float>(s.posn[0]);
  const float dlon = wrap_pi(lon - static_cast<float>(s.posn[1]));
  // Subtracting half the sine times the latitude difference approximates the cosine at the middle
  // latitude, so east-west distance is not scaled by the aircraft's latitude alone.
  const float e = (cos_lat - half_sin * dlat) * dlon;
  return std::sqrt((dlat * dlat + e * e) * EARTH_R_SQ);
}

// Returns the first runway that matches, in candidate order; the two outputs are written only when
// the result is true.
extern "C" bool prx_taws_in_lz(const float* p, uint32_t* rnwy, uint32_t* apt) {
  const prx_taws_state& s = st();
  for (uint32_t c = 0; c < s.cand_cnt; ++c) {
    const uint32_t id = s.cand[c].id;
    if (id == TAWS_NO_ID || !(s.cand[c].dist < NM_5)) continue;
    const uint32_t n = adb_apt_get_rnwy_cnt(id);
    for (uint32_t j = 0; j < n; ++j) {
      adb_rnwy_ends e{};
      adb_rnwy_info inf{};
      if (!adb_apt_get_rnwy_ends(id, j, &e) || !e.valid || !known_end(e.near_lat, e.near_lon) ||
          !known_end(e.far_lat, e.far_lon))
        continue;
      adb_apt_get_rnwy_info(id, j, &inf);
      const float e1[2] = {static_cast<float>(e.near_lat * SCIR_TO_RAD), static_cast<float>(e.near_lon * SCIR_TO_RAD)};
      const float e2[2] = {static_cast<float>(e.far_lat * SCIR_TO_RAD), static_cast<float>(e.far_lon * SCIR_TO_RAD)};
      nav_pt_leg_rslt r{};
      nav_gc_pt_to_leg(e1, e2, p, &r);
      // Before the first end the along-track distance counts as the distance short of it.
      const bool along_ok = (r.kind == NAV_PT_BEFORE && -r.along < NM) || r.kind == NAV_PT_ABEAM ||
                            (r.kind == NAV_PT_BEYOND && r.along < inf.len + NM);
      // Allows 0.75 NM to the side of the runway edge and 1 NM past either end. A runway 45 m wide
      // and 2000 m long accepts less than 1411.5 m across and, beyond the far end, less than about
      // 3852 m along.
      if (std::fabs(r.xtk) < inf.wid * 0.5f + LZ_SIDE && along_ok) {
        *apt = id;
        *rnwy = j;
        return true;
      }
    }
  }
  return false;
}

extern "C" float prx_taws_flta_clr(void) {
  const prx_taws_state& s = st();
  const uint32_t dn = s.dscnd ? 1 : 0;
  float x = s.phase == TAWS_PH_DEPARTURE && s.dist_from_dep > NM_5 ? RTC_FAR_DEP[dn] : RTC[2 * (s.phase & 3) + dn];
  // Adds height for arresting the descent: 10 m/s adds 10.2 m.
  if (s.dscnd) x += s.filt_vs * s.filt_vs / G;
  return x;
}

extern "C" void prx_taws_flta_req(prx_taws_flta_rqst* rq, int16_t* floor_ofst, float x) {
  prx_taws_state& s = st();
  const uint8_t ph = s.phase & 3;
  float t = 60.0f, a = 0.0f;
  if (s.turning) {
    t = 45.0f;
    const uint32_t dt = s.cycle_time - s.prev_time;
    // The cast takes the short way round the circle: from 32700 to -32700 is a turn of 136 units.
    const int16_t dtrk = static_cast<int16_t>(s.trk16 - s.prev_trk16);
    // Track change in radians over the elapsed milliseconds, carried forward 1.33 s: 546 units in
    // 1000 ms give 0.07 rad. The zero test avoids a division when both cycles have the same time.
    a = dt == 0 ? 0.0f : static_cast<float>(dtrk) * 0.0000958738f / static_cast<float>(dt) * 1333.3f;
    if (a > MAX_TURN) a = MAX_TURN;
    if (a < -MAX_TURN) a = -MAX_TURN;
  }
  float l = std::fmax(s.speed * t, MIN_LA[ph]);
  float c_start = x, c_end = x;
  const float near = s.nrst_thr_dist;
  if ((s.phase == TAWS_PH_ARRIVAL || s.phase == TAWS_PH_APPROACH) && (near < NM_2 || l + NM_HALF > near)) {
    // The corridor ends half a mile short of the threshold, and the time is recomputed so that
    // distance and projected position agree. Nearer than that, both become zero.
    const float d = std::fmax(near - NM_HALF, 0.0f);
    if (l > d) l = d;
    t = l / s.speed;
    // The clearance tapers linearly with the distance left to that end: 2000 m from the threshold
    // d is 1074 m and 39 percent of x remains. At 2 NM the factor is 1, so there is no step.
    c_start = near < NM_2 ? d * (x / NM_1_5) : x;
    if (d - l < NM_1_5) c_end = x / NM_1_5 * (d - l);
  }
  // The nearest airport stays only in departure with the whole look-ahead inside its coverage; an
  // approach at up to 200 kt with the destination covered uses the destination, and the rest use
  // none.
  s.flta_apt = s.nrst_apt;
  if (s.phase == TAWS_PH_APPROACH && s.apt_cov_dist >= s.dest_dist && s.speed <= KT_200)
    s.flta_apt = s.dest_apt;
  else if (s.phase != TAWS_PH_DEPARTURE || s.apt_cov_dist < l + s.nrst_dist)
    s.flta_apt = TAWS_NO_ID;
  float w = MIN_LA[ph];
  if ((s.phase == TAWS_PH_APPROACH && near < NM_5) || (s.phase == TAWS_PH_DEPARTURE && s.dist_from_dep < NM_5)) w = 555.59674f;
  // Velocity east e and north n, turned by a.
  const float e = s.vel[0], n = s.vel[1];
  // Small-angle rotation, positive to the right: 100 m/s north with a of 0.07 gains 7 m/s east.
  const float e2 = e + n * a, n2 = n - e * a;
  const float lat = static_cast<float>(s.posn[0]), lon = static_cast<float>(s.posn[1]);
  rq->posn[0] = to_units(lat);
  rq->posn[1] = to_units(lon);
  rq->proj[0] = to_units(lat + t * n2 / s.radii[0]);
  rq->proj[1] = to_units(wrap_pi(lon + t * e2 / s.radii[1]));
  // A vector of the half-width, square to the velocity on its left: flying north it points west.
  rq->left[0] = to_units(e2 * w / s.speed / s.radii[0]);
  rq->left[1] = to_units(-n2 * w / s.speed / s.radii[1]);
  rq->floor_start = s.gps_alt - c_start;
  rq->floor_end = s.gps_alt + t * s.filt_vs - c_end;
  rq->trk = s.trk;
  rq->dist = l;
  rq->half_width = w;
  rq->r_lon = s.radii[1];
  rq->r_lat = s.radii[0];
  *floor_ofst = s.dscnt_rate > 0 ? static_cast<int16_t>(FLOOR_BASE[ph] + static_cast<int32_t>(s.dscnt_rate * 6.0f - x))
                                 : static_cast<int16_t>(FLOOR_BASE[ph] - static_cast<int32_t>(x));
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  memcpy(r + TAWS_FLTA_END_CLR, &c_end, 4);
  memcpy(r + TAWS_FLTA_START_CLR, &c_start, 4);
  prx_taws_rgn_unlock();
}

extern "C" void prx_taws_flta_classify(float x, prx_taws_flta_list* lists) {
  const prx_taws_state& s = st();
  const float v = s.speed, vs = s.filt_vs;
  float k[6];   // k72, k92, k84, k88, k116, k112
  if (s.dscnd) {
    const float r = s.phase == TAWS_PH_EN_ROUTE ? 3.0f : 1.0f;
    k[0] = v * 0.1051042377948761f;
    k[1] = v * v * 0.0011179810389876366f;
    k[2] = v * 0.021332338452339172f - vs / 4.903325080871582f;
    // The descent rate is negative, so the second term adds: -5 m/s outside the en-route phase
    // gives 5.1 + 30 = 35.1 m.
    k[3] = vs * vs / 4.903325080871582f - vs * (r + 5.0f);
  } else {
    k[0] = v * 0.034920770674943924f;
    k[1] = v * v * 0.00031080300686880946f;
    k[2] = v * 0.01780586689710617f;
    k[3] = 0.0f;
  }
  k[4] = k[2] + 5.0f;
  k[5] = x / k[0] + 5.0f;
  const bool lz_applies = s.phase != TAWS_PH_EN_ROUTE && s.nrst_dist < NM_5;
  bool lz_any = false;
  // The most recent landing-zone test of the pass, with the airport and runway it found: while
  // it holds, every point is logged.
  bool lz_last = false;
  uint32_t lz_apt = TAWS_NO_ID, lz_rnwy = 0;
  for (uint32_t l = 0; l < 2; ++l)
    for (int16_t i = 0; i < lists[l].cnt; ++i) {
      prx_taws_pt_eval ev{};
      uint8_t code = classify_point(x, lists[l].pts[i], l == 1, k, &ev);
      // Points above the aircraft are not tested and keep their alert even near a runway.
      if (lz_applies && is_low_clearance(code)) {
        const float p[2] = {static_cast<float>(lists[l].pts[i].lat) * PT_TO_RAD,
                            static_cast<float>(lists[l].pts[i].lon) * PT_TO_RAD};
        uint32_t rnwy = 0, apt = 0;
        lz_last = prx_taws_in_lz(p, &rnwy, &apt);
        if (lz_last) {
          code = TAWS_AL_NONE;
          lz_any = true;
          lz_apt = apt;
          lz_rnwy = rnwy;
        }
      }
      lists[l].alrt[i] = code;
      if (code != TAWS_AL_NONE || lz_last)
        prx_taws_log_point(l, i, lists[l].pts[i], code, ev, lz_last ? lz_apt : TAWS_NO_ID, lz_rnwy);
    }
  prx_taws_rgn_put_u8(TAWS_WITHIN_LZ, lz_any ? 1 : 0);
}

// Computes the clearance once, so that the corridor's floors and the classification of its points
// rest on the same value. Publishing also runs with empty lists, which clears what the last pass
// left in the region. The code passed in serves the log line alone.
extern "C" void prx_taws_flta(uint8_t code) {
  const float x = prx_taws_flta_clr();
  prx_taws_flta_rqst rq{};
  int16_t floor_ofst = 0;
  prx_taws_flta_req(&rq, &floor_ofst, x);
  prx_taws_flta_list lists[2] = {};
  prx_taws_terr_flta(&rq, floor_ofst, st().flta_apt, lists);
  prx_taws_flta_classify(x, lists);
  publish(lists);
  if (lists[0].cnt || lists[1].cnt) prx_taws_log_alert(code);
}
