// The search-and-rescue pattern of the search-and-rescue page: the route is rebuilt in the
// scratch route 100 with the old pattern taken out, the datum found or put into it and the
// pattern's points added as "SAR-nn" user waypoints, then copied back, and navigation goes
// direct to the datum. The user's route is cleared while this runs; whatever fails on the way,
// the scratch route is copied back so that nothing of it is lost.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "nav_dto.h"
#include "nav_geo.h"
#include "proc_sel.h"
#include "rte_intf.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_intf_wpt.h"
#include "udb_rte_edit.h"
#include "udb_rte_seq.h"

namespace {

using rte_seq::LEG_NONE;

constexpr float DEG = 0.017453292f;
constexpr float TWO_PI_F = 6.2831855f;
constexpr float SQRT2 = 1.4142135f;
constexpr float NO_VALUE = 1e25f;

enum : uint32_t {
  NO_WPT = 0x3FFFF,
  SAR_RTE = UDB_RTE_SCRATCH,
  SECTOR_STEPS = 9,
  NAME_SIZE = 7,
};

float wrap(float a) {
  while (a >= TWO_PI_F) a -= TWO_PI_F;
  while (a < 0.0f) a += TWO_PI_F;
  return a;
}

// One request to the scratch route in a write-back sequence of its own.
uint32_t scratch_del(uint8_t j) {
  rte_seq::seq s(SAR_RTE);
  return udb_intf_rte_rqst_800a(SAR_RTE, j);
}
uint32_t scratch_ins(uint8_t j, uint32_t id) {
  rte_seq::seq s(SAR_RTE);
  return udb_intf_rte_rqst_8012(SAR_RTE, j, id, 0);
}
uint32_t copy_back(uint8_t a) {
  rte_seq::seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  return udb_intf_rte_rqst_8001(SAR_RTE, a, 0);
}

// Takes the old pattern's legs out of the scratch route and deletes its user waypoints.
uint32_t rmv_old_pattern() {
  uint8_t first = LEG_NONE, count = 0;
  udb_intf_get_rte_sar_span(SAR_RTE, &first, &count);
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t res = scratch_del(first);
    if (res != 0) return res;
  }
  udb_intf_del_sar_wpts();
  return 0;
}

// The scratch route's leg of the datum, put in where the pattern may go; 255 when it could not be.
uint8_t datum_leg(uint8_t j, uint32_t datum) {
  uint8_t p = LEG_NONE;
  if (j != LEG_NONE && udb_intf_get_rte_wpt(SAR_RTE, j) == datum) p = j;
  if (p == LEG_NONE) p = udb_intf_find_wpt_leg(SAR_RTE, datum);
  uint8_t at = LEG_NONE;
  if (p == LEG_NONE) {
    at = udb_intf_get_rte_flag4_leg(SAR_RTE);
    if (at == LEG_NONE) at = udb_intf_get_rte_flag1_leg(SAR_RTE);
    if (at == LEG_NONE) at = udb_intf_get_rte_leg_cnt(SAR_RTE);
  } else {
    // A procedure's legs take no pattern: the datum again next to the procedure.
    uint8_t flags = udb_intf_get_rte_leg_flags(SAR_RTE, p);
    if (flags & RTE_SLOT_APPR) {
      at = udb_intf_get_rte_flag1_leg(SAR_RTE);
    } else if (flags & RTE_SLOT_DPRT) {
      uint8_t last = udb_intf_get_rte_last_flag2_leg(SAR_RTE);
      at = last == LEG_NONE ? uint8_t{LEG_NONE} : static_cast<uint8_t>(last + 1);
    } else if (flags & RTE_SLOT_ARVL) {
      at = udb_intf_get_rte_flag4_leg(SAR_RTE);
    }
  }
  if (at == LEG_NONE) return p;
  return scratch_ins(at, datum) == 0 ? at : uint8_t{LEG_NONE};
}

// The pattern being built: its points go in after the datum's leg.
struct builder {
  uint32_t datum;
  uint8_t p;
  uint32_t named = 0;   // points made so far
  uint32_t failed = 0;  // the first failure, 0 while none

  bool add_point(uint32_t step, const float* posn) {
    udb_wpt_rec rec{};
    rec.kind = UDB_WPT_KIND_USR;
    rec.lat = posn[0];
    rec.lon = posn[1];
    snprintf(rec.ident, NAME_SIZE, "SAR-%02u", static_cast<unsigned>(++named % 100));
    strcpy(rec.cmnt, "SAR");
    rec.ref1 = datum;
    rec.ref2 = NO_WPT;
    uint32_t id = NO_WPT, status = 0;
    udb_intf_wpt_create(&rec, &id, &status);
    if (status != 0 || id == NO_WPT) {
      failed = status ? status : UDB_RTE_NOT_DONE;
      return false;
    }
    return add_leg(step, id);
  }
  bool add_leg(uint32_t step, uint32_t id) {
    uint32_t at = p + step + 1;
    uint32_t res = at < RTE_LEG_CNT_MAX ? scratch_ins(static_cast<uint8_t>(at), id) : UDB_RTE_NOT_DONE;
    if (res != 0) failed = res;
    return res == 0;
  }
};

void parallel_track(builder& b, const float* d, float var, const udb_sar_parms& s, float turn) {
  float perp = wrap(s.course + (turn > 0 ? 90.0f : -90.0f) * DEG);
  float x[2] = {d[0], d[1]}, y[2] = {d[0], d[1]}, pt[2];
  uint32_t steps = s.count ? 2u * s.count - 1 : 0;
  for (uint32_t i = 0; i < steps; ++i) {
    switch (i % 4) {
      case 0: nav_direct_hdg_ref(x, var, s.length, s.course, pt); break;
      case 1:
        nav_direct_hdg_ref(x, var, s.spacing, perp, y);
        nav_direct_hdg_ref(y, var, s.length, s.course, pt);
        break;
      case 2: pt[0] = x[0] = y[0], pt[1] = x[1] = y[1]; break;
      default:
        nav_direct_hdg_ref(x, var, s.spacing, perp, pt);
        x[0] = pt[0], x[1] = pt[1];
        break;
    }
    if (!b.add_point(i, pt)) return;
  }
}

void sector(builder& b, const float* d, float var, const udb_sar_parms& s, float turn) {
  float cur[2] = {d[0], d[1]}, pt[2], crs = s.course;
  for (uint32_t i = 0; i < SECTOR_STEPS; ++i) {
    if (i % 3 != 0) crs = wrap(crs + 120.0f * DEG * turn);
    if (i % 3 == 2) {
      if (!b.add_leg(i, b.datum)) return;
      cur[0] = d[0], cur[1] = d[1];
      continue;
    }
    nav_direct_hdg_ref(cur, var, s.length, crs, pt);
    if (!b.add_point(i, pt)) return;
    cur[0] = pt[0], cur[1] = pt[1];
  }
}

void expanding_square(builder& b, const float* d, float var, const udb_sar_parms& s, float turn) {
  float k = wrap(s.course - 45.0f * DEG * turn), r = 0.0f, a[2], pt[2];
  const float t = s.spacing * SQRT2;
  for (uint32_t i = 0; i < s.count; ++i) {
    if (i % 4 == 0) {
      nav_direct_hdg_ref(d, var, r, k, a);
      nav_direct_hdg_ref(a, var, s.spacing, s.course, pt);
      r += t;
    } else {
      nav_direct_hdg_ref(d, var, r, k, pt);
    }
    if (!b.add_point(i, pt)) return;
    k = wrap(k + 90.0f * DEG * turn);
  }
}

}  // namespace

extern "C" uint32_t udb_intf_rte_load_sar(uint8_t a, uint8_t j, uint32_t datum, const udb_sar_parms* parms) {
  if (!parms || datum == NO_WPT || parms->kind > 2 || a == SAR_RTE) return UDB_RTE_NOT_DONE;
  uint32_t res = udb_intf_rte_copy(a, SAR_RTE, 0);
  if (res != 0) return res;
  res = udb_intf_rte_clr(a);
  if (res != 0) return res;
  tsk_usr_suspend(UDB_SAR_PAUSE_MS);

  uint8_t p = LEG_NONE;
  res = rmv_old_pattern();
  if (res == 0) {
    p = datum_leg(j, datum);
    if (p == LEG_NONE) res = UDB_RTE_NOT_DONE;
  }
  if (res == 0) {
    float d[2];
    wpt_get_posn_f(datum, d);
    float var = adb_wpt_get_mag_var(datum);
    float turn = parms->turn == 1 ? -1.0f : 1.0f;
    builder b{datum, p};
    if (parms->kind == 0)
      parallel_track(b, d, var, *parms, turn);
    else if (parms->kind == 1)
      sector(b, d, var, *parms, turn);
    else
      expanding_square(b, d, var, *parms, turn);
    res = b.failed;
  }

  // The user's route comes back whatever happened above.
  uint32_t back = copy_back(a);
  if (back != 0) return back;
  if (res == 0 && a == 0) nav_dto_wpt(datum, p, NO_VALUE, 0, 0.0f);
  return res;
}
