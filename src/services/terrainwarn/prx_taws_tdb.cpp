// The terrain source of the running task: the terrain, obstacle and airport-terrain databases of
// the data card (regions 10, 21 and 23) through the task's own copy of their reader. Positions
// of the elevation questions are semicircles; the forward look's corridor is in the databases'
// own units already.
#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "prx_taws.h"
#include "tdb_state.h"
#include "tdb_taws.h"
#include "wpt_ident.h"

namespace {

constexpr double RAD_TO_UNITS = 341780768.0;   // database units a radian
constexpr double PT_PER_UNIT = 1073741824.0 / 1073736000.0;

int16_t tdb_elev(const int32_t* scir) { return TDB_get_tdb_elev(scir[0], scir[1]); }

int16_t tdb_apt_elev(const char* key, const int32_t* scir) { return TDB_get_adb_elev(key, scir[0], scir[1]); }

int32_t tdb_apt_hdr(uint16_t* cov, int32_t* val) {
  *cov = 0;
  *val = 0;
  return TDB_read_adb_info(cov, val) == 0 ? 0 : -1;
}

// The airport whose terrain grid the look reads: its key (identifier and region code) and
// position, or the terrain database for none.
void apt_ref_of(uint32_t id, tdb_taws_apt_ref* ref) {
  memset(ref, 0, sizeof *ref);
  ref->id = TDB_TAWS_NO_APT;
  if (id == TAWS_NO_ID) return;
  char ident[7] = {}, code[3] = {}, name[11] = {};
  adb_wpt_get_ident(id, ident);
  adb_wpt_get_rgn(id, code, name);
  const size_t n = strnlen(ident, 6);
  if (n == 0) return;
  memcpy(ref->key, ident, n);
  memcpy(ref->key + n, code, 2);
  double posn[2] = {};
  adb_wpt_get_posn(0, id, posn);
  ref->lat = static_cast<int32_t>(posn[0] * RAD_TO_UNITS);
  ref->lon = static_cast<int32_t>(posn[1] * RAD_TO_UNITS);
  ref->id = id;
}

// A database position as the points' units (pi / 2^30 rad).
int32_t to_pt(int32_t v) { return static_cast<int32_t>(std::llround(static_cast<double>(v) * PT_PER_UNIT)); }

void copy_hits(const tdb_taws_hits& h, prx_taws_flta_list* out) {
  const uint16_t n = h.count < TAWS_FLTA_PTS ? h.count : static_cast<uint16_t>(TAWS_FLTA_PTS);
  out->cnt = static_cast<int16_t>(n);
  for (uint16_t i = 0; i < n; ++i) {
    tdb_taws_hit p;
    memcpy(&p, &h.hit[i], sizeof p);
    out->pts[i] = {to_pt(p.lat), to_pt(p.lon), p.elev};
  }
}

void tdb_flta(const prx_taws_flta_rqst* rq, int16_t floor_ofst, uint32_t apt, prx_taws_flta_list* lists) {
  const tdb_taws_req q = {rq->posn[0], rq->posn[1], rq->floor_start, rq->proj[0],  rq->proj[1],
                          rq->floor_end, rq->trk,   rq->dist,        rq->half_width, rq->left[0],
                          rq->left[1], rq->r_lon, rq->r_lat};
  tdb_taws_apt_ref ref;
  apt_ref_of(apt, &ref);
  tdb_taws_hits terr{}, obst{};
  tdb_taws_look_ahead(&q, floor_ofst, &ref, &terr, &obst);
  copy_hits(terr, &lists[0]);
  copy_hits(obst, &lists[1]);
}

const prx_taws_terr_src TDB_SRC = {tdb_elev, tdb_apt_elev, tdb_apt_hdr, tdb_flta};

}  // namespace

extern "C" const prx_taws_terr_src* prx_taws_tdb_src(void) { return &TDB_SRC; }
