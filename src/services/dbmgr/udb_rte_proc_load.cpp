// Loading a departure (after the route's departure legs, from the airport or runway) or an
// arrival (before the approach, or at the end) into a route, segment by segment, with the checks
// of the selection against the airport's procedure list.
#include "udb_rte_proc_load.h"

#include <cstring>

#include "adb_appr.h"
#include "adb_leg.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "adb_wpt_chk.h"
#include "tsk_smphr.h"
#include "udb_ntfy.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_leg_ends.h"
#include "udb_rte_proc_leg.h"
#include "utl_bytes.h"

namespace {

// Both loaders check the selection before the first change, then edit a working copy: they clear
// what stands in the way, add up to three segments under the procedure's bit, recompute the legs
// and write the header fields. A route that fills up is noticed only midway, so with status 2 the
// copy holds part of the procedure and a complete header. The request entry points run a loader
// through load_and_store, which stores the copy only when the status is 0.
enum : uint32_t {
  CLS_APT = 0,
  CLS_RNWY = 5,
  KINDS = 3,
  LEGS_MAX = 100,
  NO_LEG = 0xFFFFFF,
  NONE_ID = 0x3FFFF,
  PRESENT_POSN = 0x3FFFD,
  NAMES_LEN = 16,
  DPRT_APT_REF = 28,
  DPRT_RNWY_REF = 52,
  DPRT_NAMES_LAST = 47,
  ARVL_APT_REF = 68,
  ARVL_NAMES_LAST = 87,
  T_IF = 14,
  T_NONE = 24,
};

// Shared by both request entry points, so it may be touched only while the route semaphore is
// held.
udb_rte_work g_load_work;

typedef bool (*trans_fn)(uint32_t, uint32_t, uint32_t, uint32_t, adb_trans_rec*);

// The checks shared by both: kinds 0..2, transitions below their counts, the same transition
// within one kind, and no choice of common segment left open.
bool kinds_ok(const adb_proc_name& pn, const udb_proc_sel& s, bool dprt) {
  // The kinds are tested first because they index seg_cnt. A kind with count 0 refuses even
  // transition 0.
  if (s.k1 >= KINDS || s.k2 >= KINDS || s.t1 >= pn.seg_cnt[s.k1] || s.t2 >= pn.seg_cnt[s.k2]) return false;
  // Departure kinds may not fall and arrival kinds may not rise: 0 then 2 is a departure, 2 then 0
  // an arrival.
  if (dprt ? s.k2 < s.k1 : s.k1 < s.k2) return false;
  if (s.k1 == s.k2 && s.t1 != s.t2) return false;
  const uint8_t from = dprt ? 0 : 2, to = dprt ? 2 : 0;
  // add_segs takes common segment 0 between the outer kinds, so the selection 0 to 2 passes with
  // seg_cnt[1] of 0 or 1 and is refused with 2.
  return !(s.k1 == from && s.k2 == to && pn.seg_cnt[1] >= 2);
}

// Adds the legs of one segment from p on; the index after them.
uint32_t add_seg(udb_rte_work* w, uint32_t r, const udb_proc_sel& s, trans_fn fn, uint32_t kind, uint32_t k,
                 uint8_t bit, uint32_t p, uint32_t* status, char* name5) {
  adb_trans_rec rec;
  // A transition that is not found adds no legs and leaves p and the status as they were.
  if (!fn(s.apt, s.proc, kind, k, &rec)) return p;
  if (name5) memcpy(name5, rec.name, 5);
  uint32_t ofst = rec.leg_ofst;
  for (uint32_t i = 0; i < rec.leg_cnt && i < LEGS_MAX && ofst != NO_LEG; ++i) {
    uint8_t leg[UDB_RTE_LEG];
    adb_appr_get_leg(s.apt, &ofst, leg);
    if (leg[UDB_LEG_TYPE] == T_NONE) break;
    // The next index comes from the call, not from i, because a leg may be left out, merged or
    // joined by a connecting leg.
    p = udb_rte_add_proc_leg(w, r, s.apt, p, leg, bit, status);
  }
  return p;
}

// The segments of a selection: (k1, t1), the common segment between the outer kinds, (k2, t2).
uint32_t add_segs(udb_rte_work* w, uint32_t r, const udb_proc_sel& s, const adb_proc_name& pn, trans_fn fn, uint8_t bit,
                  uint32_t p, uint32_t* status, char* names) {
  p = add_seg(w, r, s, fn, s.k1, s.t1, bit, p, status, names + 6);
  // With a single segment both transition fields hold its name, so a later search by name finds
  // the first and the last transition alike.
  memcpy(names + 11, names + 6, 5);
  if (s.k1 != s.k2) {
    // Only the outer pair needs the common segment put in. In a selection such as 0 to 1 it is
    // already one of the two ends and would be added twice.
    if (((s.k1 == 0 && s.k2 == 2) || (s.k1 == 2 && s.k2 == 0)) && pn.seg_cnt[1] > 0)
      p = add_seg(w, r, s, fn, 1, 0, bit, p, status, nullptr);
    p = add_seg(w, r, s, fn, s.k2, s.t2, bit, p, status, names + 11);
  }
  return p;
}

// The pointer is to the last byte of the field: 16 characters of six bits take 12 bytes, so the
// departure's names run from 36 to 47.
void put_names(uint8_t* last, const char* proc_name, char* names) {
  memcpy(names, proc_name, strnlen(proc_name, 6));
  for (uint32_t i = 0; i < NAMES_LEN; ++i)
    if (names[i] == 0 || names[i] == '_') names[i] = ' ';
  names[NAMES_LEN] = 0;
  adb_txt_pack_sixbit(last, names, NAMES_LEN);
}

void blank(char* names) {
  memset(names, ' ', NAMES_LEN);
  names[NAMES_LEN] = 0;
}

}  // namespace

uint32_t udb_rte_load_dprt_work(udb_rte_work* w, uint32_t r, const udb_proc_sel& s) {
  adb_proc_name pn;
  if (adb_wpt_get_cls(s.apt) != CLS_APT || (s.rnwy != NONE_ID && adb_wpt_get_cls(s.rnwy) != CLS_RNWY) ||
      s.proc >= adb_apt_get_proc_cnt(s.apt) || !adb_apt_get_dprt_name(s.apt, s.proc, &pn) || !kinds_ok(pn, s, true))
    return UDB_RTE_REFUSED;
  uint32_t status = UDB_RTE_OK;
  {
    w->b[UDB_RTE_DPRT_USER] = w->b[UDB_RTE_DPRT_RSLV] = 0;
    // The airport or runway is put in as the first leg below, so an airport already at the front
    // would stand there twice.
    if (w->cnt() > 0 && w->wpt(0) == s.apt) udb_rte_slot_del(w, 0);
    uint8_t first[UDB_RTE_LEG];
    udb_rte_plain_leg(s.rnwy != NONE_ID ? s.rnwy : s.apt, first);
    first[UDB_LEG_TYPE] = T_IF;
    if (s.rnwy == NONE_ID) {
      // Inserted directly, because udb_rte_add_proc_leg leaves out legs to the airport itself.
      if (udb_rte_slot_ins(w, r, 0, first, UDB_PROC_DPRT, UDB_PT_NONE) != UDB_RTE_OK) status = UDB_RTE_FULL;
    } else {
      udb_rte_add_proc_leg(w, r, s.apt, 0, first, UDB_PROC_DPRT, &status);
    }
    uint32_t last = udb_rte_last_flag(w, UDB_PROC_DPRT);
    char names[NAMES_LEN + 1];
    blank(names);
    // 255 means that no leg has the bit, and the segments then start at 0. With the first leg at
    // index 0 they start at 1.
    add_segs(w, r, s, pn, adb_apt_get_dprt_trans_name, UDB_PROC_DPRT, last == 255 ? 0 : last + 1, &status, names);
    last = udb_rte_last_flag(w, UDB_PROC_DPRT);
    // When the route goes on from the waypoint where the departure ends, the two legs become one.
    // The later leg's flags are read before its slot is deleted and pass to the departure leg, so
    // an en-route claim to the waypoint outlives a removal of the departure.
    if (last != 255 && last + 1 < w->cnt() && !(w->flags(last + 1) & (UDB_PROC_APPR | UDB_PROC_ARVL)) &&
        w->wpt(last + 1) == w->wpt(last)) {
      const uint8_t flags = w->flags(last + 1);
      udb_rte_slot_del(w, last + 1);
      w->slot(last)[UDB_SLOT_FLAGS] = flags | UDB_PROC_DPRT;
    }
    udb_rte_leg_pass(w);
    double from[2];
    adb_wpt_get_posn(0, s.apt, from);
    udb_rte_calc_leg_ends(w, r, from);
    utl_put_le32(w->b + UDB_RTE_DPRT_APT, s.apt);
    adb_wpt_make_ref(s.apt, w->b + DPRT_APT_REF);
    utl_put_le32(w->b + UDB_RTE_DPRT_RNWY, s.rnwy);
    if (s.rnwy != NONE_ID) adb_wpt_make_ref(s.rnwy, w->b + DPRT_RNWY_REF);
    put_names(w->b + DPRT_NAMES_LAST, pn.name, names);
    w->b[UDB_RTE_DPRT_KIND1] = s.k1;
    w->b[UDB_RTE_DPRT_KIND2] = s.k2;
  }
  return status;
}

uint32_t udb_rte_load_arvl_work(udb_rte_work* w, uint32_t r, const udb_proc_sel& s) {
  adb_proc_name pn;
  if (adb_wpt_get_cls(s.apt) != CLS_APT || s.proc >= adb_apt_get_arvl_cnt(s.apt) ||
      !adb_apt_get_proc_name(s.apt, s.proc, &pn) || !kinds_ok(pn, s, false))
    return UDB_RTE_REFUSED;
  uint32_t status = UDB_RTE_OK;
  {
    w->b[UDB_RTE_ARVL_USER] = w->b[UDB_RTE_ARVL_RSLV] = 0;
    uint32_t appr = udb_rte_first_flag(w, UDB_PROC_APPR);
    if (appr != 255 && w->awy_pt(appr) != UDB_PT_NONE) {
      // The approach's first leg on an airway: a plain leg to its waypoint stays on the airway.
      if (udb_rte_slot_ins(w, r, appr + 1, w->leg(appr), UDB_PROC_APPR, UDB_PT_NONE) == UDB_RTE_OK) {
        // The copy behind this slot now carries the approach. With the approach at 4, slot 4
        // becomes an en-route leg, the approach starts at 5 and the arrival goes in from 5 on.
        udb_rte_make_plain(w, appr);
        w->slot(appr)[UDB_SLOT_FLAGS] =
            static_cast<uint8_t>((w->flags(appr) & ~UDB_PROC_APPR) | UDB_SLOT_OWN);
        ++appr;
      } else {
        status = UDB_RTE_FULL;
      }
    }
    char names[NAMES_LEN + 1];
    blank(names);
    add_segs(w, r, s, pn, adb_apt_get_proc_trans_name, UDB_PROC_ARVL, appr == 255 ? w->cnt() : appr, &status, names);
    // Legs to the airport are left out of the segments, so without an approach the arrival needs
    // this leg to end there.
    if (udb_rte_first_flag(w, UDB_PROC_APPR) == 255 && status == UDB_RTE_OK) {
      uint8_t leg[UDB_RTE_LEG];
      udb_rte_plain_leg(s.apt, leg);
      if (udb_rte_slot_ins(w, r, w->cnt(), leg, UDB_PROC_ARVL, UDB_PT_NONE) != UDB_RTE_OK) status = UDB_RTE_FULL;
    }
    udb_rte_leg_pass(w);
    double from[2];
    adb_wpt_get_posn(0, PRESENT_POSN, from);
    udb_rte_calc_leg_ends(w, r, from);
    utl_put_le32(w->b + UDB_RTE_ARVL_APT, s.apt);
    adb_wpt_make_ref(s.apt, w->b + ARVL_APT_REF);
    put_names(w->b + ARVL_NAMES_LAST, pn.name, names);
    w->b[UDB_RTE_ARVL_KIND1] = s.k1;
    w->b[UDB_RTE_ARVL_KIND2] = s.k2;
  }
  return status;
}

namespace {

const char SRC[] = "udb_rte_proc_load";
enum : uint32_t { LINE_NOT_HELD = 190 };

// A loader on route r's working copy under semaphore 47, stored when it ended with 0; nothing
// is changed when the semaphore was not had.
uint32_t load_and_store(uint32_t r, const udb_proc_sel& s, uint32_t (*load)(udb_rte_work*, uint32_t, const udb_proc_sel&)) {
  udb_rte_work* w = &g_load_work;
  uint32_t status;
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    // A route that cannot be read starts out empty, so a procedure can be the first thing in it.
    if (!udb_rte_get(r, w)) udb_rte_make_empty(w, r);
    status = load(w, r, s);
    if (status == UDB_RTE_OK) udb_rte_store(w, r, true);
  }
  // The notice goes out after the lock's scope has closed.
  if (status != UDB_RTE_REFUSED) udb_ntfy_chng(UDB_NTFY_RTE_CHNG, &r);
  return status;
}

}  // namespace

uint32_t udb_rte_load_dprt(uint32_t r, const udb_proc_sel& s) { return load_and_store(r, s, udb_rte_load_dprt_work); }
uint32_t udb_rte_load_arvl(uint32_t r, const udb_proc_sel& s) { return load_and_store(r, s, udb_rte_load_arvl_work); }
