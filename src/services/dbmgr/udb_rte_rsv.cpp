// Re-resolving the stored routes at start: each leg's waypoint by its reference (in its
// airport's context for procedure legs), the procedures by their stored names (loaded again, or
// their legs locked), the airway segments by walking them again, the altitude values after a
// database change, and the alerts of what changed.
#include "udb_rte_rsv.h"

#include <cstring>
#include <initializer_list>

#include "adb_appr.h"
#include "adb_apt.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "adb_wpt_chk.h"
#include "rte_intf.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_smphr.h"
#include "udb_awy.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_appr.h"
#include "udb_rte_proc_load.h"
#include "udb_rte_proc_rm.h"
#include "utl_bytes.h"
#include "wpt_ident.h"

namespace {

// Each stored route is brought up to date in a working copy: en-route legs first, then the
// header's airports and runway, the procedures, the airways and the altitudes, and then it is
// stored. The order matters, because procedures are searched at the airports just found and
// airways are walked over the final waypoints. The steps share g_rsv_work and g_flags, and the
// flags gather over all routes until udb_rsv_raise_alerts turns them into alerts. A waypoint that
// cannot be found gets the id 0x3FFFE, which marks it as locked.
enum : uint32_t {
  LOCKED = 0x3FFFE,
  NONE_ID = 0x3FFFF,
  PSEUDO_FIRST = 0x2C000000,
  PSEUDO_LAST = 0x2FFFFFFF,
  DB_STABLE = 1,
  DB_CHANGED = 2,
  SUB_MAX = 1024,
  DPRT_APT_REF = 28,
  DPRT_RNWY_REF = 52,
  DPRT_NAMES = 36,
  ARVL_APT_REF = 68,
  ARVL_NAMES = 76,
  APPR_NAME = 96,
  APPR_TRANS_NAME = 100,
  APPR_APT_REF = 108,
  APPR_ANCHOR_REF = 116,
};
const char SRC[] = "udb_rte_rsv";
enum : uint32_t { LINE_NOT_HELD = 325 };
enum : uint8_t { CLS_RNWY = 5, CLS_SUB1 = 6, CLS_SUB2 = 7, CLS_NAVAID = 8 };

// Both are shared by the steps below and are changed only while udb_rte_reresolve_all holds the
// route semaphore.
udb_rte_work g_rsv_work;
udb_rsv_flags g_flags;

bool same_ident(uint32_t id, const char* ident) {
  char got[8] = {};
  adb_wpt_get_ident(id, got);
  return strcmp(got, ident) == 0;
}

// The waypoint of a reference, in an airport's context for classes 5..8; 0x3FFFF none.
uint32_t find_ref(const uint8_t* ref, uint32_t apt) {
  char ident[8] = {}, rgn[4] = {};
  uint8_t cls = 0;
  wpt_ref_key_parse(ref, ident, rgn, &cls);
  // Identifiers of these classes, such as runway numbers, repeat from airport to airport, so they
  // are searched only within the given one.
  if (apt != NONE_ID && cls >= CLS_RNWY && cls <= CLS_NAVAID) return adb_apt_find_sub_wpt(apt, cls, ident);
  uint32_t id = NONE_ID;
  return wpt_ref_key_find(ref, &id) ? id : NONE_ID;
}

void resolve_leg(udb_rte_work* w, uint32_t j, uint32_t apt) {
  const uint32_t id = w->wpt(j);
  // Ids in this range carry the leg's index in bits 8 to 15 and need no search. At index 3,
  // 0x2C000102 becomes 0x2C000302.
  if (id >= PSEUDO_FIRST && id <= PSEUDO_LAST) {
    utl_put_le32(w->leg(j) + UDB_LEG_WPT, (id & 0xFFFF00FFu) | j << 8);
    return;
  }
  const uint32_t found = find_ref(w->slot(j) + UDB_SLOT_REF, apt);
  if (found == NONE_ID) {
    // The leg stays in the route with its reference and check byte untouched; only the id is
    // replaced.
    utl_put_le32(w->leg(j) + UDB_LEG_WPT, LOCKED);
    g_flags.lock = true;
    return;
  }
  if (w->awy_pt(j) == UDB_PT_NONE) udb_rte_clear_awy(w, j);
  const uint8_t chk = adb_wpt_check_byte(found);
  // The check byte belongs to the waypoint's record. A different one under the same reference
  // means that the record has changed, which later resets altitudes.
  if (chk != w->slot(j)[UDB_SLOT_CHK]) {
    w->slot(j)[UDB_SLOT_CHK] = chk;
    g_flags.moved = true;
  }
  utl_put_le32(w->leg(j) + UDB_LEG_WPT, found);
}

// An airport id at 'at' found again from its reference; locked when it is gone.
uint32_t resolve_apt(udb_rte_work* w, uint32_t at, uint32_t ref_at) {
  uint32_t id = find_ref(w->b + ref_at, NONE_ID);
  if (id == NONE_ID) {
    id = LOCKED;
    g_flags.lock = true;
  }
  utl_put_le32(w->b + at, id);
  return id;
}

// The stored names of a departure or arrival: name (6), first and last transitions (5 each).
void proc_names(const udb_rte_work* w, uint32_t at, char* name, char* t1, char* t2) {
  char all[17] = {};
  adb_sixbit_decode(all, w->b + at, 12, 16);
  memcpy(name, all, 6), name[6] = 0;
  memcpy(t1, all + 6, 5), t1[5] = 0;
  memcpy(t2, all + 11, 5), t2[5] = 0;
  // The names were padded with spaces when packed. Trailing spaces and underscores are cut, while
  // those inside a name stay.
  for (char* s : {name, t1, t2})
    for (int k = static_cast<int>(strlen(s)) - 1; k >= 0 && (s[k] == ' ' || s[k] == '_'); --k) s[k] = 0;
}

// The lock flag is set even if no leg has the bit, because the procedure itself was not found.
void lock_proc_legs(udb_rte_work* w, uint8_t bit) {
  for (uint32_t j = 0; j < w->cnt(); ++j)
    if (w->flags(j) & bit) utl_put_le32(w->leg(j) + UDB_LEG_WPT, LOCKED);
  g_flags.lock = true;
}

// A user-modified procedure keeps its legs, found again in its airport's context.
void keep_user_proc(udb_rte_work* w, uint8_t bit, uint32_t apt, uint32_t rslv_at, bool set) {
  for (uint32_t j = 0; j < w->cnt(); ++j)
    if (w->flags(j) & bit) resolve_leg(w, j, apt);
  // The modified legs have no database procedure to be loaded from, so after a database change
  // they are kept and only marked for the pilot to verify.
  if (SYS_get_adb_sts() != DB_CHANGED || !set) return;
  g_flags.proc_chg = true;
  w->b[rslv_at] = 1;
  for (uint32_t j = 0; j < w->cnt(); ++j) {
    if (!(w->flags(j) & bit)) continue;
    const uint8_t t = w->type(j);
    // These leg words are not searched again: after a database change they are locked outright, at
    // 28 or 32 depending on the leg type.
    if (t == 0 || t == 16) utl_put_le32(w->leg(j) + 28, LOCKED), g_flags.lock = true;
    if (t == 2 || t == 5 || t == 9 || t == 19 || t == 22) utl_put_le32(w->leg(j) + 32, LOCKED), g_flags.lock = true;
  }
}

void resolve_dprt(udb_rte_work* w, uint32_t r) {
  const bool set = w->b[UDB_RTE_DPRT_KIND1] != 3 && w->b[UDB_RTE_DPRT_KIND2] != 3;
  if (!set) return;
  const uint32_t apt = utl_get_le32(w->b + UDB_RTE_DPRT_APT);
  if (w->b[UDB_RTE_DPRT_USER]) return keep_user_proc(w, UDB_PROC_DPRT, apt, UDB_RTE_DPRT_RSLV, set);
  char name[7], t1[6], t2[6];
  proc_names(w, DPRT_NAMES, name, t1, t2);
  // The selection is copied out of the header here, because udb_rte_rm_dprt resets these fields.
  // 255 stands for not found until a search fills it in.
  udb_proc_sel s{apt, 255, w->b[UDB_RTE_DPRT_KIND1], 255, w->b[UDB_RTE_DPRT_KIND2], 255,
                 utl_get_le32(w->b + UDB_RTE_DPRT_RNWY)};
  uint8_t p2 = 255;
  adb_proc_find_dprt(apt, name, s.k1, t1, &s.proc, &s.t1);
  adb_proc_find_dprt(apt, name, s.k2, t2, &p2, &s.t2);
  // 254 and 255 both count as not found. The old legs and the stored names then stay, with the
  // legs locked.
  if (s.proc >= 254 || s.t1 >= 254 || s.t2 >= 254) return lock_proc_legs(w, UDB_PROC_DPRT);
  // Loading adds legs and does not replace any, so the old ones must go first. If the load is
  // refused, the route is left without the departure and is reported as truncated.
  udb_rte_rm_dprt(w, r);
  if (udb_rte_load_dprt_work(w, r, s) != UDB_RTE_OK) g_flags.trunc = true;
}

void resolve_arvl(udb_rte_work* w, uint32_t r) {
  const bool set = w->b[UDB_RTE_ARVL_KIND1] != 3 && w->b[UDB_RTE_ARVL_KIND2] != 3;
  if (!set) return;
  const uint32_t apt = utl_get_le32(w->b + UDB_RTE_ARVL_APT);
  if (w->b[UDB_RTE_ARVL_USER]) return keep_user_proc(w, UDB_PROC_ARVL, apt, UDB_RTE_ARVL_RSLV, set);
  char name[7], t1[6], t2[6];
  proc_names(w, ARVL_NAMES, name, t1, t2);
  udb_proc_sel s{apt, 255, w->b[UDB_RTE_ARVL_KIND1], 255, w->b[UDB_RTE_ARVL_KIND2], 255, NONE_ID};
  uint8_t p2 = 255;
  adb_proc_find_arvl(apt, name, s.k1, t1, &s.proc, &s.t1);
  adb_proc_find_arvl(apt, name, s.k2, t2, &p2, &s.t2);
  if (s.proc >= 254 || s.t1 >= 254 || s.t2 >= 254) return lock_proc_legs(w, UDB_PROC_ARVL);
  // The old approach legs are still in the route at this point, so the loader can place the
  // arrival before them.
  udb_rte_rm_arvl(w);
  if (udb_rte_load_arvl_work(w, r, s) != UDB_RTE_OK) g_flags.trunc = true;
}

// The approach of the airport with this name; 255 when none.
uint8_t appr_by_name(uint32_t apt, const char* name) {
  const uint32_t n = adb_apt_get_appr_cnt(apt);
  // The search stops below 254 because the caller reads 254 and 255 as not found.
  for (uint32_t j = 0; j < n && j < 254; ++j) {
    adb_appr_info info;
    if (adb_appr_get_info(apt, j, &info) != 0) continue;
    char got[6] = {};
    memcpy(got, info.name, 5);
    for (int k = 4; k >= 0 && (got[k] == ' ' || got[k] == '_' || got[k] == 0); --k) got[k] = 0;
    if (strcmp(got, name) == 0) return static_cast<uint8_t>(j);
  }
  return 255;
}

void resolve_appr(udb_rte_work* w, uint32_t r) {
  if (w->b[UDB_RTE_APPR_KIND] == 255) return;
  const uint32_t apt = utl_get_le32(w->b + UDB_RTE_APPR_APT);
  if (w->b[UDB_RTE_APPR_USER]) return keep_user_proc(w, UDB_PROC_APPR, apt, UDB_RTE_APPR_RSLV, true);
  char name[6] = {}, trans[6] = {}, fix[8] = {}, rgn[4] = {};
  adb_sixbit_decode(name, w->b + APPR_NAME, 4, 5);
  adb_sixbit_decode(trans, w->b + APPR_TRANS_NAME, 4, 5);
  uint8_t cls = 0;
  wpt_ref_key_parse(w->b + APPR_ANCHOR_REF, fix, rgn, &cls);
  for (char* s : {name, trans})
    for (int k = 4; k >= 0 && (s[k] == ' ' || s[k] == '_' || s[k] == 0); --k) s[k] = 0;
  uint8_t a = 255, seg = 255, entry = 255;
  const uint8_t stored = w->b[UDB_RTE_APPR_TRANS];
  // These two stored values stand for approaches without a named transition, so the name of the
  // approach alone decides and the stored value is used again.
  const bool kept = stored == UDB_APPR_VECTORS || stored == UDB_APPR_NO_TRANS;
  if (kept)
    a = appr_by_name(apt, name);   // no transition to match
  else
    adb_appr_get_idx_pair(apt, name, trans, fix, &a, &seg, &entry);
  const uint8_t t = kept ? stored : entry;
  if (a >= 254 || (!kept && entry >= 254)) {
    // Gone: its legs are locked like those of any procedure that is gone, and an approach of an
    // airport leaves the route.
    lock_proc_legs(w, UDB_PROC_APPR);
    if (apt == NONE_ID) return;
    udb_rte_rm_appr(w);
    g_flags.trunc = true;
    return;
  }
  // Removal resets the approach's header fields, so the airport, approach and transition are held
  // in locals for the load.
  udb_rte_rm_appr(w);
  if (udb_rte_load_appr_work(w, r, apt, a, t) != UDB_RTE_OK) g_flags.trunc = true;
}

// Walks each airway segment again from the leg before it; a segment that no longer walks loses
// its airway.
void resolve_awys(udb_rte_work* w) {
  // Starts at 1 because a segment is entered from the leg before it, which index 0 does not have.
  for (uint32_t i = 1; i < w->cnt();) {
    const uint32_t len = udb_rte_seg_leg_cnt(w->b, i);
    if (len == 0 || !(w->flags(i) & UDB_SLOT_SEG)) {
      ++i;
      continue;
    }
    uint8_t ref[UDB_AWY_REF];
    memcpy(ref, w->slot(i) + UDB_SLOT_AWY, UDB_AWY_REF);
    const uint32_t entry = adb_awy_find_pt(w->wpt(i - 1), ref);
    const uint32_t first = adb_awy_find_pt(w->wpt(i), ref);
    bool broken = entry == UDB_PT_NONE || first == UDB_PT_NONE;
    uint32_t p = entry;
    // The direction follows from the order of the points on the airway: with the entry at 120 and
    // the first leg at 123 the walk goes up, with the first leg at 117 it goes down.
    const bool up = entry < first;
    for (uint32_t k = i; k < i + len && !broken; ++k) {
      for (;;) {
        p = up ? adb_awy_nxt_pt(p, true, nullptr) : adb_awy_prv_pt(p, true, nullptr);
        if (p == UDB_PT_NONE) {
          broken = true;
          break;
        }
        if (udb_awy_pt_wpt(p) == w->wpt(k)) break;
        // Points that may be skipped are passed over. Any other point that is not the leg's
        // waypoint means that the airway now runs differently, and the segment is broken.
        if (!udb_awy_pt_skip(p)) {
          broken = true;
          break;
        }
      }
      // The point's index is written anew, since a changed database may number its points
      // differently.
      if (!broken) utl_put_le32(w->slot(k) + UDB_SLOT_AWY_PT, p);
    }
    if (broken) {
      // The whole segment loses its airway, including legs that had matched before the break. The
      // legs themselves stay in the route.
      for (uint32_t k = i; k < i + len; ++k) udb_rte_clear_awy(w, k);
      if (SYS_get_adb_sts() == DB_CHANGED) g_flags.awy_chg = true;
    }
    i += len;
  }
  udb_rte_seg_pass(w);
}

void resolve_route(udb_rte_work* w, uint32_t r) {
  w->b[UDB_RTE_SERIAL] = 0;
  for (uint32_t j = 0; j < w->cnt(); ++j)
    if ((w->flags(j) & UDB_SLOT_OWN) || !(w->flags(j) & UDB_PROC_BITS)) {
      w->slot(j)[UDB_SLOT_FLAGS] |= UDB_SLOT_OWN;
      resolve_leg(w, j, NONE_ID);
    }
  if (w->b[UDB_RTE_DPRT_KIND1] != 3 && w->b[UDB_RTE_DPRT_KIND2] != 3) {
    const uint32_t apt = resolve_apt(w, UDB_RTE_DPRT_APT, DPRT_APT_REF);
    if (utl_get_le32(w->b + UDB_RTE_DPRT_RNWY) != NONE_ID)
      utl_put_le32(w->b + UDB_RTE_DPRT_RNWY, find_ref(w->b + DPRT_RNWY_REF, apt));
  }
  if (w->b[UDB_RTE_ARVL_KIND1] != 3 && w->b[UDB_RTE_ARVL_KIND2] != 3) resolve_apt(w, UDB_RTE_ARVL_APT, ARVL_APT_REF);
  if (w->b[UDB_RTE_APPR_KIND] != 255) resolve_apt(w, UDB_RTE_APPR_APT, APPR_APT_REF);
  resolve_dprt(w, r);
  resolve_arvl(w, r);
  resolve_appr(w, r);
  resolve_awys(w);
  const uint8_t sts = SYS_get_adb_sts();
  if (sts == DB_CHANGED || g_flags.moved)
    for (uint32_t j = 0; j + 1 < w->cnt(); ++j) {
      w->slot(j)[UDB_SLOT_ALT_SET] = 0;
      utl_put_le16(w->slot(j) + UDB_SLOT_ALT, UDB_ALT_NONE);
    }
  udb_rte_store(w, r, sts != DB_STABLE && g_flags.moved);
}

void raise(uint16_t id, const char* title, const char* text) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, id);
  // The record starts zeroed, so shorter texts are zero-filled. Titles are cut at 16 characters
  // and messages at 50.
  memcpy(rec + SYS_ALRT_NAME_OFST, title, strnlen(title, 16));
  memcpy(rec + SYS_ALRT_MSG_OFST, text, strnlen(text, 50));
  SYS_alrt_hdr_type* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->lvl = SYS_ALRT_LVL_MESSAGE;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->clear_flags = SYS_ALRT_CLR_VIEW;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
  sys_usr_alrt_set(rec);
}

}  // namespace

uint32_t adb_apt_find_sub_wpt(uint32_t apt, uint8_t cls, const char* ident) {
  if (!ident) return NONE_ID;
  if (cls == CLS_RNWY) {
    const uint32_t n = adb_apt_get_rnwy_cnt(apt);
    for (uint32_t j = 0; j < n && j < SUB_MAX; ++j)
      for (uint8_t end = 0; end < 2; ++end) {
        const uint32_t id = adb_rnwy_make_id(apt, j, end);
        if (same_ident(id, ident)) return id;
      }
  } else if (cls == CLS_NAVAID) {
    const uint32_t n = adb_apt_get_navaid_cnt(apt);
    for (uint32_t j = 0; j < n && j < SUB_MAX; ++j) {
      const uint32_t id = adb_loc_make_id(apt, j);
      if (same_ident(id, ident)) return id;
    }
  } else if (cls == CLS_SUB1 || cls == CLS_SUB2) {
    const uint32_t tag = cls == CLS_SUB1 ? 0x1800 : 0x1C00;
    for (uint32_t j = 0; j < SUB_MAX; ++j) {
      // The id holds the point's index, the airport's bits 16 and 17 and the class tag in its
      // upper half, and the airport's low 16 bits below. For airport 0x21234, index 5 and tag
      // 0x1800 this gives 0x18161234.
      const uint32_t id = ((j * 4 + ((apt >> 16) & 3)) | tag) << 16 | (apt & 0xFFFF);
      // No count is read for these points; the first index without a record ends the search.
      if (adb_apt_pt_ofst(id) == 0xFFFFFF) break;
      if (same_ident(id, ident)) return id;
    }
  }
  return NONE_ID;
}

udb_rsv_flags udb_rte_reresolve_all() {
  // Cleared first, so that a return without the region or the semaphore reports no changes.
  g_flags = udb_rsv_flags{};
  if (!udb_rgn()) return g_flags;
  udb_lock lock(TSK_UDB_RTE_SMPHR);
  if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return g_flags;
  for (uint32_t r = 0; r < UDB_RTE_SLOTS; ++r)
    if (udb_rte_get(r, &g_rsv_work)) resolve_route(&g_rsv_work, r);
  return g_flags;
}

// Each flag raises at most one alert, however many routes set it.
void udb_rsv_raise_alerts(const udb_rsv_flags& f) {
  if (f.trunc) raise(SYS_ALRT_RTE_TRUNC, "FPL TRUNC", "Flight plan has been truncated.");
  if (f.awy_chg) raise(SYS_ALRT_CHK_MOD_AWY, "DB CHANGE", "Database changed. Verify stored airways.");
  if (f.proc_chg) raise(SYS_ALRT_CHK_MOD_PROC, "DB CHANGE", "Database changed. Verify user modified procedures.");
  if (f.lock) raise(SYS_ALRT_RTE_WPT_LCKD, "FPL WPT LOCK", "Flight plan waypoint is locked.");
  if (f.moved) raise(SYS_ALRT_RTE_WPT_MOVED, "FPL WPT MOVE", "Flight plan waypoint moved.");
}
