// Route edits for the pages: the write-back sequence that wraps every edit, and the edits of
// legs (insert, delete, delete a group, load an airway), plan activation and route clearing,
// each keeping route 0's active leg on the same leg of the navigation task. The record is
// adjusted only after the database manager reported the edit done.
#include "udb_rte_edit.h"

#include <cstring>

#include "nav_intf_rqst.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "udb_intf_rte_edit.h"
#include "udb_rte_seq.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "udb_rte_edit";

using namespace rte_seq;

enum : uint32_t {
  BLK_ENTRIES = 8,
  BLK_ENTRY_SIZE = 84,
};
// 8 entries of 84 bytes make 672, so the walk in shift covers the block exactly and stays inside
// it.
static_assert(BLK_ENTRIES * BLK_ENTRY_SIZE == NAV_SYNC_BLK_SIZE);

// The task's own synchronisation record of the route edits.
sync_state g_rec;

// A range test: it holds only while the codes from HA to HM are adjacent.
bool is_hold_or_pt(uint8_t type) { return (type >= RTE_LEG_HA && type <= RTE_LEG_HM) || type == RTE_LEG_PI; }

// Leg types that start at the fix of the leg before them.
bool starts_at_prev_fix(uint8_t type) { return type >= RTE_LEG_FA && type <= RTE_LEG_HM; }

uint8_t leg_type(uint8_t n, uint8_t j) {
  uint8_t l[RTE_LEG_SIZE];
  udb_intf_get_rte_leg(n, j, l);
  return l[RTE_LEG_OFS_TYPE];
}

void raise_db_change() {
  static const char NAME[] = "DB CHANGE";
  static const char MSG[] = "Database changed. Verify user modified procedures.";
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, SYS_ALRT_CHK_MOD_PROC);
  memcpy(rec + SYS_ALRT_NAME_OFST, NAME, sizeof NAME);
  memcpy(rec + SYS_ALRT_MSG_OFST, MSG, sizeof MSG);
  sys_usr_alrt_set(rec);
}

// Route-0 adjustment of a deleted leg j, the route now holding `left` legs.
void adjust_del_leg(uint8_t* r, uint8_t j, uint8_t left) {
  if (!r || !has_leg(r)) return;
  uint8_t actv = r[NAV_SYNC_ACTV_LEG];
  if (actv == j) {
    r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
    r[NAV_SYNC_RTE_STATE] = STATE_ROUTE;
    ptk_off(r);
  } else if (actv > j) {
    // With leg 2 deleted, active leg 5 becomes 4. An active leg before j keeps its index and falls
    // through unchanged.
    shift(r, -1);
    if (left == 1) r[NAV_SYNC_RTE_STATE] = STATE_DTO_LEG;
  }
}

// Deletes leg j with its adjustment.
uint32_t del_one(seq& s, uint8_t a, uint8_t j) {
  uint32_t res = udb_intf_rte_rqst_800a(a, j);
  // The count is read after the request, so it is already the reduced one that adjust_del_leg
  // expects.
  if (res == 0) adjust_del_leg(s.adj(), j, udb_intf_get_rte_leg_cnt(a));
  return res;
}

}  // namespace

namespace rte_seq {

seq::seq(uint8_t route) : route_(route), rec_(g_rec) {
  held_ = nav_intf_reserve_smphr2();
  if (!held_) {
    UTL_rpt_err(SRC, __LINE__, 0, "navigation sync busy");
    return;
  }
  read_ = nav_get_sync_state(&rec_);
  if (!read_ && route_ == 0) UTL_rpt_err(SRC, __LINE__, 0, "no navigation data: route 0 not synchronised");
}

// The write-back depends only on a successful read, so it also happens after a refused request.
// The semaphore is released last, which keeps the read, the edit and the store in one hold.
seq::~seq() {
  if (!held_) return;
  if (read_) {
    ++rec_.b[NAV_SYNC_CHG];
    nav_intf_store_xfill(rec_.b);
  }
  nav_intf_release_smphr2();
}

// Replaces the working copy, so adjustments made before this call are lost; call it before
// adjusting.
void seq::reread() {
  if (held_) read_ = nav_get_sync_state(&rec_);
}

// Goes through a little-endian word and memcpy, so the offset need not be aligned for a float.
float get_f(const uint8_t* r, uint32_t at) {
  uint32_t w = utl_get_le32(r + at);
  float v;
  memcpy(&v, &w, 4);
  return v;
}

void put_f(uint8_t* r, uint32_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, 4);
  utl_put_le32(r + at, w);
}

void ptk_off(uint8_t* r) {
  r[NAV_SYNC_PTK_ENBL] = 0;
  put_f(r, NAV_SYNC_PTK_OFST, 0.0f);
}

// Needs an active leg, which callers check first, and the route already changed: the leg type is
// looked up at the new index. With active leg 6 and k = -2, leg 4 of the changed route is
// examined; only if it is a hold or procedure turn do the block's leg numbers move too. Entries
// holding LEG_NONE stay as they are.
void shift(uint8_t* r, int32_t k) {
  uint8_t actv = static_cast<uint8_t>(r[NAV_SYNC_ACTV_LEG] + k);
  r[NAV_SYNC_ACTV_LEG] = actv;
  if (!is_hold_or_pt(leg_type(0, actv))) return;
  for (uint32_t e = 0; e < BLK_ENTRIES; ++e) {
    uint8_t* b = r + NAV_SYNC_BLK + BLK_ENTRY_SIZE * e;
    if (*b != LEG_NONE) *b = static_cast<uint8_t>(*b + k);
  }
}

void reset(uint8_t* r) {
  put_f(r, NAV_SYNC_PTK_OFST, 0.0f);
  r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  r[NAV_SYNC_RTE_STATE] = STATE_ROUTE;
  r[NAV_SYNC_MODE] = 0;
  r[NAV_SYNC_SUSP] = SUSP_NONE;
  r[NAV_SYNC_PTK_ENBL] = 0;
}

}  // namespace rte_seq

extern "C" {

uint32_t udb_intf_rte_copy(uint8_t a, uint8_t b, uint8_t flag) {
  uint32_t res;
  {
    // The inner block ends the sequence, so the record is stored and the semaphore released before
    // the alert and the radio tuning.
    seq s(b);
    if (!s.ok()) return UDB_RTE_NOT_DONE;
    res = udb_intf_rte_rqst_8001(a, b, flag);
    if (res != 0 || b != 0) return res;
    if (uint8_t* r = s.adj()) {
      r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
      r[NAV_SYNC_RTE_STATE] = STATE_ROUTE;
      r[NAV_SYNC_MODE] = 0;
      r[NAV_SYNC_SUSP] = SUSP_NONE;
      ptk_off(r);
    }
  }
  if (udb_intf_rte_has_proc(0)) raise_db_change();
  udb_rte_tune_appr_freq();
  return res;
}

uint32_t udb_intf_rte_clr(uint8_t a) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint32_t res = udb_intf_rte_rqst_8005(a);
  uint8_t* r = s.adj();
  if (res != 0 || !r) return res;
  r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  r[NAV_SYNC_SUSP] = SUSP_NONE;
  // The route state changes only when this flag was set; otherwise a clear leaves it as it was.
  if (r[NAV_SYNC_PTK_ENBL]) {
    r[NAV_SYNC_RTE_STATE] = STATE_NONE;
    ptk_off(r);
  }
  return res;
}

uint32_t udb_intf_rte_ins_wpt(uint8_t a, uint8_t j, uint32_t w, uint8_t value) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint32_t res = udb_intf_rte_rqst_8012(a, j, w, value);
  uint8_t* r = s.adj();
  if (res != 0 || !r || !has_leg(r) || r[NAV_SYNC_ACTV_LEG] < j) return res;
  // For an insertion at 3, active leg 5 becomes 6. Active leg 3 is dropped in STATE_ROUTE, but in
  // any other state it moves to 4 with its leg.
  if (r[NAV_SYNC_ACTV_LEG] == j) {
    ptk_off(r);
    if (r[NAV_SYNC_RTE_STATE] == STATE_ROUTE) {
      r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
      return res;
    }
  }
  shift(r, 1);
  return res;
}

uint32_t udb_intf_rte_del_leg(uint8_t a, uint8_t j) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint8_t next = static_cast<uint8_t>(j + 1);
  // The first test keeps j = 255 from wrapping to next = 0 and altering the first leg.
  if (j < RTE_LEG_CNT_MAX && next < udb_intf_get_rte_leg_cnt(a)) {
    uint8_t l[RTE_LEG_SIZE];
    udb_intf_get_rte_leg(a, next, l);
    uint8_t type = l[RTE_LEG_OFS_TYPE];
    if (type == RTE_LEG_AF || type == RTE_LEG_RF) {
      // Without the fix before it the arc cannot be flown: the leg goes straight to its fix.
      l[RTE_LEG_OFS_TYPE] = RTE_LEG_TF;
      if (udb_intf_rte_set_leg(a, next, l) == 0 && a == 0) {
        nav_sync_touch();
        // The fresh copy must be in place before del_one adjusts the record below.
        s.reread();
      }
    } else if (starts_at_prev_fix(type)) {
      // The later leg goes first, so j still names the same leg afterwards. With j = 3 and active
      // leg 6, the two deletions bring it to 5, then 4. If this one fails, leg j is kept.
      uint32_t res = del_one(s, a, next);
      if (res != 0) return res;
    }
  }
  return del_one(s, a, j);
}

uint32_t udb_intf_rte_del_seg(uint8_t a, uint8_t j) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint8_t n0 = udb_intf_get_rte_leg_cnt(a);
  uint32_t res = udb_intf_rte_rqst_8007(a, j);
  uint8_t* r = s.adj();
  if (res != 0 || !r || !has_leg(r)) return res;
  uint8_t n1 = udb_intf_get_rte_leg_cnt(a);
  // The request does not tell how many legs went, so the counts before and after do. From 12 to 9
  // with j = 4, legs 4 to 6 are gone: active leg 5 is cleared, 7 becomes 4, and 2 stays.
  int32_t gone = n0 > n1 ? n0 - n1 : 0;
  uint8_t actv = r[NAV_SYNC_ACTV_LEG];
  if (actv >= j && actv < j + gone) {
    r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
    if (r[NAV_SYNC_PTK_ENBL]) {
      r[NAV_SYNC_RTE_STATE] = STATE_NONE;
      ptk_off(r);
    }
  } else if (actv >= j + gone && gone > 0) {
    shift(r, -gone);
  }
  return res;
}

uint32_t udb_intf_rte_load_awy(uint8_t a, uint8_t j, uint32_t entry, uint32_t exit) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint32_t res = udb_intf_rte_rqst_800f(a, j, entry, exit);
  uint8_t* r = s.adj();
  if (res != 0 || !r) return res;
  // An active leg at or after j is dropped, not shifted, whatever the number of legs loaded; one
  // before j is kept with its offset settings.
  if (!has_leg(r) || r[NAV_SYNC_ACTV_LEG] >= j) {
    ptk_off(r);
    r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  }
  return res;
}

}  // extern "C"
