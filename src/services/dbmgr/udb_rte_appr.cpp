// Loading an approach into a route: the checks of the selection, the legs of the transition and
// the final part through the procedure-leg rules (with transition 255 the final part's first
// kind-2 leg becomes a vector leg), the course-reversal pass and the header fields.
#include "udb_rte_appr.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "adb_appr.h"
#include "adb_leg.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "adb_wpt_chk.h"
#include "tsk_smphr.h"
#include "udb_ntfy.h"
#include "udb_rgn.h"
#include "udb_rte_leg_ends.h"
#include "udb_rte_proc_leg.h"
#include "udb_rte_vtf.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  CLS_APT = 0,
  PRESENT_POSN = 0x3FFFD,
  LEGS_MAX = 100,
  TRANS_MAX = 32,
  NO_LEG = 0xFFFFFF,
  OFS_APPR_TRANS_NAME_LAST = 103,
  OFS_APPR_NAME_LAST = 99,
  OFS_APPR_APT_REF = 108,
  OFS_APPR_ANCHOR_REF = 116,
  NAME5 = 5,
};
const float HOLD_VECTOR_DIST_M = 9259.945f;
const char SRC[] = "udb_rte_appr";
enum : uint32_t { LINE_NOT_HELD = 167 };
enum : uint8_t { T_IF = 14, T_TYPE_NONE = 24 };

// Filled and changed only while udb_rte_load_appr holds the route semaphore; a second load running
// at the same time would overwrite it.
udb_rte_work g_appr_work;

// Holds (11 to 13) and types 15 and 20: the types after which the reversal pass treats a type 14
// leg specially.
bool after_reversal(uint8_t t) { return t == 11 || t == 12 || t == 13 || t == 15 || t == 20; }

// The legs of segment k of the approach from leg index first on, each through fn.
template <typename F>
void each_leg(uint32_t apt, uint32_t a, uint32_t k, uint32_t first, F fn) {
  adb_trans_rec rec;
  if (!adb_appr_get_trans_name(apt, a, k, &rec)) return;
  uint32_t ofst = rec.leg_ofst;
  // Legs in front of first are read as well, since each read moves ofst on to the next leg. The
  // walk ends at the segment's leg count, at 100 legs, at the end offset or at a type 24 leg,
  // whichever comes first.
  for (uint32_t i = 0; i < rec.leg_cnt && i < LEGS_MAX && ofst != NO_LEG; ++i) {
    uint8_t leg[UDB_RTE_LEG];
    adb_appr_get_leg(apt, &ofst, leg);
    if (leg[UDB_LEG_TYPE] == T_TYPE_NONE) break;
    if (i >= first) fn(leg);
  }
}

void pack_name(uint8_t* last, const char* name) {
  // The zeroed buffer pads a short name and ends a long one after five characters, so "AB_CDEF" is
  // packed as "AB CD".
  char s[NAME5 + 1] = {};
  memcpy(s, name, strnlen(name, NAME5));
  for (char& c : s)
    if (c == '_') c = ' ';
  adb_txt_pack_sixbit(last, s, NAME5);
}

bool selection_ok(uint32_t apt, uint8_t a, uint8_t t, adb_appr_info* info) {
  if (adb_wpt_get_cls(apt) != CLS_APT || a >= adb_apt_get_appr_cnt(apt)) return false;
  if (adb_appr_get_info(apt, a, info) != 0) return false;
  // A count of 255 means no transitions here, so t = 0 is refused then, while 255 and 254 still
  // pass. On success info is filled for the caller.
  const uint32_t n = info->trans_cnt == 255 ? 0 : info->trans_cnt;
  return t == UDB_APPR_VECTORS || t == UDB_APPR_NO_TRANS || t < n;
}

}  // namespace

void udb_rte_reversal_pass(udb_rte_work* w) {
  uint8_t phase = 0;
  for (uint32_t i = 0; i < w->cnt(); ++i) {
    // A type 12 hold at X, a type 14 leg, then a leg at X again: the last leg's attributes go into
    // the hold and both legs go. They are saved first because the deletion shifts the slots, and i
    // + 2 is deleted before i + 1 so that neither index moves.
    if (w->type(i) == 12 && i + 2 < w->cnt() && w->type(i + 1) == T_IF && w->kind(i + 1) != 2 &&
        w->kind(i + 1) != 3 && w->wpt(i + 2) == w->wpt(i)) {
      uint8_t keep[UDB_RTE_LEG];
      memcpy(keep, w->leg(i + 2), sizeof keep);
      const uint8_t old_kind = w->kind(i);
      udb_rte_slot_del(w, i + 2);
      udb_rte_slot_del(w, i + 1);
      uint8_t* l = w->leg(i);
      for (uint32_t b : {2u, 6u, 7u, 8u, 9u}) l[b] = keep[b];
      for (uint32_t v : {12u, 16u, 20u}) memcpy(l + v, keep + v, 4);
      // With a hold of kind 1 and a returning leg of kind 2, the hold becomes kind 2 and the leg
      // before it takes over kind 1.
      if (keep[UDB_LEG_KIND] != 0) {
        l[UDB_LEG_KIND] = keep[UDB_LEG_KIND];
        if (i > 0 && old_kind != 0) w->leg(i - 1)[UDB_LEG_KIND] = old_kind;
      }
    }
    uint8_t& k = w->leg(i)[UDB_LEG_KIND];
    // Kinds 1, 1, 2, 1, 3 become 1, 0, 2, 0, 3. Kind 8 counts as 2 for what follows, so a later
    // kind 2 is zeroed too.
    if (k != 0 && k <= phase) k = 0;   // kinds only grow along the route
    if (k >= 1 && k <= 4) phase = k;
    else if (k == 8) phase = 2;
    if (i > 0 && w->type(i) == T_IF && after_reversal(w->type(i - 1))) {
      // Reads the kind after the step above, so a repeated kind 2 is already 0 here and takes the
      // other branch.
      if (w->kind(i) == 2) {
        udb_rte_make_vtf_leg(w, i, nullptr, 0);
        memcpy(w->leg(i) + 32, &HOLD_VECTOR_DIST_M, 4);
      } else {
        w->leg(i - 1)[UDB_LEG_FLAGS] |= UDB_LEG_BIT3;
      }
    }
  }
}

uint32_t udb_rte_load_appr_work(udb_rte_work* w, uint32_t r, uint32_t apt, uint8_t a, uint8_t t) {
  adb_appr_info info;
  // Checked before the first write to w, so a refused selection leaves the working copy as it was.
  // A full route does not: w then holds part of the approach and must not be stored.
  if (!selection_ok(apt, a, t, &info)) return UDB_RTE_REFUSED;
  const uint32_t n = info.trans_cnt == 255 ? 0 : info.trans_cnt;
  float finals[TRANS_MAX];
  const uint32_t nf = udb_appr_final_crs(apt, a, finals, TRANS_MAX);
  uint32_t status = UDB_RTE_OK;
  {
    w->b[UDB_RTE_APPR_IDX] = a;
    w->b[UDB_RTE_APPR_TRANS] = t;
    w->b[UDB_RTE_APPR_RSLV] = w->b[UDB_RTE_APPR_USER] = 0;
    utl_put_le32(w->b + UDB_RTE_APPR_APT, apt);
    adb_wpt_make_ref(apt, w->b + OFS_APPR_APT_REF);
    uint32_t p = w->cnt();
    adb_trans_rec trans;
    const bool real = t < n;
    bool anchor_done = false;
    if (real) {
      uint8_t first = 255, seg = 255;
      adb_appr_get_trans_info(apt, a, t, &first, &seg);
      // Without a usable segment from the lookup, the transition's own index is the segment, taken
      // from its first leg.
      if (seg >= 254) seg = t, first = 0;
      adb_appr_get_trans_name(apt, a, seg, &trans);
      each_leg(apt, a, seg, first, [&](const uint8_t* leg) {
        if (!anchor_done) {
          adb_wpt_make_ref(utl_get_le32(leg + UDB_LEG_WPT), w->b + OFS_APPR_ANCHOR_REF);
          anchor_done = true;
        }
        p = udb_rte_add_proc_leg(w, r, apt, p, leg, UDB_PROC_APPR, &status);
      });
    }
    uint32_t vtf = UDB_PT_NONE;
    bool skipping = t == UDB_APPR_VECTORS;
    // The final part is the segment after the transitions: with three transitions (0 to 2) it is
    // segment 3.
    each_leg(apt, a, n, 0, [&](const uint8_t* leg) {
      if (skipping && leg[UDB_LEG_KIND] != 2) return;
      if (skipping) {
        skipping = false;
        // Inserted directly, so the vector leg is neither merged into the leg before it nor given
        // a connecting leg. Later legs go in behind it, which keeps vtf valid.
        if (status == UDB_RTE_OK && udb_rte_slot_ins(w, r, p, leg, UDB_PROC_APPR, UDB_PT_NONE) != UDB_RTE_OK)
          status = UDB_RTE_FULL;
        if (status == UDB_RTE_OK) vtf = p++;
        return;
      }
      p = udb_rte_add_proc_leg(w, r, apt, p, leg, UDB_PROC_APPR, &status);
    });
    if (vtf != UDB_PT_NONE) udb_rte_make_vtf_leg(w, vtf, finals, nf);
    // The order matters: this pass can delete legs, so vtf has to be used before it, and the leg
    // ends come last because their waypoint numbers contain the leg index.
    udb_rte_reversal_pass(w);
    udb_rte_leg_pass(w);
    double from[2];
    adb_wpt_get_posn(0, PRESENT_POSN, from);
    udb_rte_calc_leg_ends(w, r, from);
    pack_name(w->b + OFS_APPR_TRANS_NAME_LAST, real ? trans.name : "");
    pack_name(w->b + OFS_APPR_NAME_LAST, info.name);
    w->b[UDB_RTE_APPR_KIND] = info.kind;
  }
  return status;
}

uint32_t udb_rte_load_appr(uint32_t r, uint32_t apt, uint8_t a, uint8_t t) {
  udb_rte_work* w = &g_appr_work;
  uint32_t status;
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    if (!udb_rte_get(r, w)) udb_rte_make_empty(w, r);
    status = udb_rte_load_appr_work(w, r, apt, a, t);
    if (status == UDB_RTE_OK) udb_rte_store(w, r, true);
  }
  if (status != UDB_RTE_REFUSED) udb_ntfy_chng(UDB_NTFY_RTE_CHNG, &r);
  return status;
}
