// The airport cache of terrain awareness and the destination's runway end: three airports (the
// destination and the two nearest candidates within 5 NM) with up to ten runways each, the
// nearest runway threshold of them all for the look-ahead, and the threshold of the destination
// that the heights and distances to the destination follow, with the flag that says the aircraft
// is over the destination runway.
#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "adb_wpt.h"
#include "prx_taws.h"

// Keeps a small cache of airports in the shared task state and measures from the present position
// to the runway ends in it. prx_taws_select_rnwy runs the steps in their needed order: fill the
// cache, load runways for new records, find the nearest ends, then settle the destination's end.
// Each step reads what the one before left in the state. Records that are still wanted keep their
// runways from one call to the next, so the airport database is read only for newly placed ones.
extern "C" void geo_flat_dist2_brg(const float* p1, const float* p2, float* d2, float* brg);

namespace {

constexpr float NM_5 = 9259.945f;
// This is pi / 2^31, so a half turn is 2^31 units: 1073741824 becomes about 1.5708 rad, or 90
// degrees.
constexpr float RAD_PER_SCIR = 1.462918079267163e-9f;
constexpr float HALF_LEN_MARGIN = 10.0f;
constexpr uint32_t CANDIDATES_CACHED = 2;
constexpr uint32_t APTS_LOG_MS = 5000;

prx_taws_state& st() { return *prx_taws_state_get(); }

float dist_from_here(const float* p) {
  const prx_taws_state& s = st();
  const float here[2] = {static_cast<float>(s.posn[0]), static_cast<float>(s.posn[1])};
  float d2 = 0, brg = 0;
  geo_flat_dist2_brg(here, p, &d2, &brg);
  return std::sqrt(d2);
}

prx_taws_apt_rec* rec_of(uint32_t id) {
  for (prx_taws_apt_rec& r : st().apt_cache)
    if (r.id == id) return &r;
  return nullptr;
}

void place(prx_taws_apt_rec& r, uint32_t id) {
  r.valid = true;
  // Valid but not loaded is the mark by which prx_taws_load_rnwys finds the records it has to
  // read.
  r.loaded = false;
  r.id = id;
  r.dist = 0;
  r.rnwy_cnt = 0;
  double p[2] = {0, 0};
  if (id != TAWS_NO_ID) adb_wpt_get_posn(0, id, p);
  r.posn[0] = static_cast<float>(p[0]);
  r.posn[1] = static_cast<float>(p[1]);
}

// A distance of exactly 0 is refused as well as one of 5 NM or more.
bool near_candidate(float d) { return d > 0 && d < NM_5; }

// The first two entries of the candidate list that are not the destination.
uint32_t cached_candidates(const prx_taws_state& s, uint32_t* ids, float* dists) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < s.cand_cnt && n < CANDIDATES_CACHED; ++i) {
    // The destination has a record of its own, so skipping it here keeps it from being cached
    // twice.
    if (s.cand[i].id == s.dest_apt) continue;
    ids[n] = s.cand[i].id;
    dists[n] = s.cand[i].dist;
    ++n;
  }
  return n;
}

bool load_rnwy(uint32_t apt, uint32_t j, prx_taws_rnwy_ent& e) {
  adb_rnwy_ends ends{};
  adb_rnwy_info info{};
  // On failure the entry is left untouched and the caller does not count it, so the next runway is
  // written into the same place.
  if (!adb_apt_get_rnwy_ends(apt, j, &ends) || !ends.valid || !adb_apt_get_rnwy_info(apt, j, &info)) return false;
  e.elev_b = ends.near_elev;
  e.elev_a = ends.far_elev;
  e.len = info.len;
  e.wid = info.wid;
  e.posn_b[0] = static_cast<float>(ends.near_lat) * RAD_PER_SCIR;
  e.posn_b[1] = static_cast<float>(ends.near_lon) * RAD_PER_SCIR;
  e.posn_a[0] = static_cast<float>(ends.far_lat) * RAD_PER_SCIR;
  e.posn_a[1] = static_cast<float>(ends.far_lon) * RAD_PER_SCIR;
  e.dist_a = e.dist_b = TAWS_INVALID_F;
  return true;
}

// A strictly nearer end replaces the best so far.
void consider(prx_taws_thr& best, int32_t rec, int32_t rnwy, uint8_t end, float d) {
  // On a tie the end seen first stays. The search starts from TAWS_INVALID_F, which therefore has
  // to exceed real distances.
  if (d < best.dist) best = {rec, rnwy, end, d};
}

void pick_dest_end(prx_taws_state& s);

void forget_thr(prx_taws_state& s) {
  s.thr_dist = s.thr_hgt = TAWS_INVALID_F;
  s.dest_rnwy = TAWS_NO_ID;
  s.rnwy_kept = false;
}

}  // namespace

extern "C" void prx_taws_fill_apt_cache(void) {
  prx_taws_state& s = st();
  // Only the flags are cleared; the ids and runways stay, so that rec_of can find last time's
  // records below. A record found again is marked loaded without a look at its runways, hence
  // prx_taws_load_rnwys must follow each fill.
  for (prx_taws_apt_rec& r : s.apt_cache) r.valid = r.loaded = false;
  bool dest_placed = false;
  if (prx_taws_apt_rec* r = s.dest_apt != TAWS_NO_ID ? rec_of(s.dest_apt) : nullptr) {
    r->valid = r->loaded = true;
    dest_placed = true;
  }
  uint32_t ids[CANDIDATES_CACHED];
  float dists[CANDIDATES_CACHED];
  const uint32_t n = cached_candidates(s, ids, dists);
  bool placed[CANDIDATES_CACHED] = {false, false};
  for (uint32_t i = 0; i < n; ++i) {
    prx_taws_apt_rec* r = rec_of(ids[i]);
    if (r && near_candidate(dists[i])) {
      r->valid = r->loaded = true;
      placed[i] = true;
    }
  }
  // New airports are placed only after the kept ones are marked, or they could overwrite a record
  // still wanted. With D, A and B cached and the near candidates now B and C, D and B stay and C
  // takes A's record.
  if (!dest_placed) {
    for (prx_taws_apt_rec& r : s.apt_cache)
      if (!r.loaded) {
        place(r, s.dest_apt);
        break;
      }
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (placed[i] || !near_candidate(dists[i])) continue;
    for (prx_taws_apt_rec& r : s.apt_cache)
      if (!r.valid && !r.loaded) {
        place(r, ids[i]);
        break;
      }
  }
}

extern "C" void prx_taws_load_rnwys(void) {
  for (prx_taws_apt_rec& r : st().apt_cache) {
    if (!r.valid || r.loaded) continue;
    r.rnwy_cnt = 0;
    const uint32_t cnt = r.id == TAWS_NO_ID ? 0 : adb_apt_get_rnwy_cnt(r.id);
    for (uint32_t j = 0; j < cnt && r.rnwy_cnt < static_cast<int32_t>(TAWS_CACHE_RNWYS); ++j)
      if (load_rnwy(r.id, j, r.rnwy[r.rnwy_cnt])) ++r.rnwy_cnt;
    r.loaded = true;
  }
}

extern "C" void prx_taws_nrst_thr(void) {
  prx_taws_state& s = st();
  prx_taws_thr all = {-1, -1, 0, TAWS_INVALID_F};
  prx_taws_thr dest = all;
  for (int32_t k = 0; k < static_cast<int32_t>(TAWS_APT_CACHE); ++k) {
    prx_taws_apt_rec& r = s.apt_cache[k];
    // The place of "no destination" has no position to measure from.
    if (!r.valid || r.id == TAWS_NO_ID) continue;
    // An airport without runways is measured to its own position and entered with runway -1, which
    // pick_dest_end treats as no threshold.
    if (r.rnwy_cnt == 0) {
      r.dist = dist_from_here(r.posn);
      consider(all, k, -1, 0, r.dist);
      if (r.id == s.dest_apt) consider(dest, k, -1, 0, r.dist);
      continue;
    }
    for (int32_t j = 0; j < r.rnwy_cnt; ++j) {
      prx_taws_rnwy_ent& e = r.rnwy[j];
      e.dist_b = dist_from_here(e.posn_b);
      e.dist_a = dist_from_here(e.posn_a);
      consider(all, k, j, 0, e.dist_b);
      consider(all, k, j, 1, e.dist_a);
      if (r.id == s.dest_apt) {
        consider(dest, k, j, 0, e.dist_b);
        consider(dest, k, j, 1, e.dist_a);
      }
    }
  }
  s.nrst_thr_dist = all.dist;
  s.dest_thr = dest;
}

extern "C" void prx_taws_select_rnwy(void) {
  prx_taws_state& s = st();
  prx_taws_fill_apt_cache();
  prx_taws_load_rnwys();
  prx_taws_nrst_thr();
  pick_dest_end(s);
  if (s.dest_rnwy != TAWS_NO_ID && s.dest_rnwy != s.prev_rnwy) prx_taws_log_dest();
  if (s.cycle_time - s.apts_log_time >= APTS_LOG_MS) {
    s.apts_log_time = s.cycle_time;
    prx_taws_log_apts();
  }
}

namespace {

void pick_dest_end(prx_taws_state& s) {
  // The flag is earned anew on each call; the kept runway and end are what carry over.
  s.over_dest_rnwy = false;
  const prx_taws_thr& t = s.dest_thr;
  if (s.dest_apt == TAWS_NO_ID || t.rec < 0 || t.rnwy < 0) {
    forget_thr(s);
    return;
  }
  const prx_taws_rnwy_ent& e = s.apt_cache[t.rec].rnwy[t.rnwy];
  s.thr_hgt = s.gps_alt - (t.end ? e.elev_a : e.elev_b);
  s.thr_dist = t.dist;
  const float* p = t.end ? e.posn_a : e.posn_b;
  s.thr_posn[0] = p[0];
  s.thr_posn[1] = p[1];
  s.dest_rnwy = adb_rnwy_make_id(s.dest_apt, static_cast<uint32_t>(t.rnwy), t.end);
  // The aircraft is over the runway when the nearest end changes to the opposite one of the same
  // runway close enough to it. With a length of 3000 the limit is 1510: past the middle, coming
  // from end 0, end 1 is nearest at 1499 and the flag is set.
  if (s.rnwy_kept && s.kept_apt == s.dest_apt && s.kept_rnwy == t.rnwy && s.kept_end != t.end &&
      t.dist <= e.len * 0.5f + HALF_LEN_MARGIN) {
    s.over_dest_rnwy = true;
    // Leaving before the kept end is updated holds the flag on later calls while the far end stays
    // nearest and within the limit. The threshold values above already follow the new end.
    return;
  }
  s.rnwy_kept = true;
  s.kept_apt = s.dest_apt;
  s.kept_rnwy = t.rnwy;
  s.kept_end = t.end;
}

}  // namespace
