// Inserting an airway segment into a route: the walk from the entry point to the exit point, the
// legs that the new segment replaces (up to where the route already meets the exit), and the
// plain legs of the airway's points with their airway reference.
#include <cstring>
#include <vector>

#include "rte_intf.h"
#include "tsk_smphr.h"
#include "udb_awy.h"
#include "udb_ntfy.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_ops.h"
#include "utl_bytes.h"

namespace {

const char SRC[] = "udb_rte_awy_ins";
enum : uint32_t { LINE_NOT_HELD = 127, NO_IDX = 255 };

udb_rte_work g_awy_work;

// The airway's point after p, onward when up, else backward; 0x3FFFF at the airway's end. A walk
// keeps the direction it started in, so that it ends inside the entry sequence whatever the
// database holds, also when it passes a point it was to stop at.
uint32_t step(uint32_t p, bool up, bool rstr) {
  return up ? adb_awy_nxt_pt(p, rstr, nullptr) : adb_awy_prv_pt(p, rstr, nullptr);
}

// The points of the airway from entry to exit (both included), restrictions obeyed; empty when
// the walk leaves the airway first.
std::vector<uint32_t> walk(uint32_t entry, uint32_t exit) {
  std::vector<uint32_t> pts{entry};
  for (uint32_t p = entry; p != exit;) {
    p = step(p, entry < exit, true);
    if (p == UDB_PT_NONE) return {};
    pts.push_back(p);
  }
  return pts;
}

bool awy_is(const udb_rte_work* w, uint32_t j, const uint8_t* ref) {
  return w->awy_pt(j) != UDB_PT_NONE && memcmp(w->slot(j) + UDB_SLOT_AWY, ref, UDB_AWY_REF) == 0;
}

// True when a point strictly between leg i's point and the previous leg's point on leg i's
// airway is at waypoint wpt.
bool exit_inside(const udb_rte_work* w, uint32_t i, uint32_t wpt) {
  if (i == 0) return false;
  const uint32_t from = w->awy_pt(i);
  const uint32_t to = adb_awy_find_pt(w->wpt(i - 1), w->slot(i) + UDB_SLOT_AWY);
  if (to == UDB_PT_NONE || to == from) return false;
  const bool up = from < to;
  for (uint32_t p = step(from, up, false); p != UDB_PT_NONE && p != to; p = step(p, up, false))
    if (udb_awy_pt_wpt(p) == wpt) return true;
  return false;
}

// Removes legs l..e-1 as they are: no airway or altitude rules.
void cut(udb_rte_work* w, uint32_t l, uint32_t e) {
  const uint32_t n = w->cnt();
  if (e <= l || e > n) return;
  memmove(w->slot(l), w->slot(e), (n - e) * UDB_RTE_SLOT);
  memset(w->slot(n - (e - l)), 0, (e - l) * UDB_RTE_SLOT);
  w->b[UDB_RTE_LEG_CNT] = static_cast<uint8_t>(n - (e - l));
}

struct room {
  uint32_t status = UDB_RTE_OK;
  uint32_t e = 0;
  bool inside = false;
  uint32_t plain = NO_IDX;   // the leg that stays as a plain leg
};

// Where the new segment ends in the route: legs l..e-1 give way to it.
room find_room(const udb_rte_work* w, uint32_t l, uint32_t k, uint32_t exit, uint32_t exit_wpt) {
  room m;
  const uint32_t n = w->cnt();
  uint8_t exit_ref[UDB_AWY_REF] = {};
  udb_awy_ref_of_pt(exit, exit_ref);
  const uint32_t s = l + udb_rte_seg_leg_cnt(w->b, l);
  uint32_t start = udb_rte_first_flag(w, UDB_PROC_ARVL);
  if (start == NO_IDX) start = udb_rte_first_flag(w, UDB_PROC_APPR);
  if (start == NO_IDX) start = n - 1;
  if (l > 0 && start < l - 1) {
    m.status = UDB_RTE_FULL;
    return m;
  }
  bool match = false;
  if (!(l > 0 && start == l - 1)) {
    for (uint32_t i = start + 1; i-- > l && !match;) {
      if (w->wpt(i) == exit_wpt) {
        if (!awy_is(w, i, exit_ref)) {
          m.e = i;
          match = true;
        } else if (i >= s) {
          m.e = i + udb_rte_seg_leg_cnt(w->b, i);
          match = true;
        }
      } else if (i >= s && w->awy_pt(i) != UDB_PT_NONE && exit_inside(w, i, exit_wpt)) {
        m.inside = true;
        m.e = awy_is(w, i, exit_ref) ? i + udb_rte_seg_leg_cnt(w->b, i) : i;
        match = true;
      }
    }
  }
  if (!match) {
    const uint32_t last_dprt = udb_rte_last_flag(w, UDB_PROC_DPRT);
    const bool in_dprt = l > 0 && (w->flags(l - 1) & UDB_PROC_DPRT) && last_dprt != NO_IDX && last_dprt > l - 1;
    m.e = in_dprt ? last_dprt + 1 : s;
    if (m.e < n && m.e > l && (w->flags(m.e) & UDB_SLOT_SEG)) {
      --m.e;
      m.plain = m.e;
    }
  }
  uint32_t excess = n + k > UDB_RTE_LEGS_MAX ? n + k - UDB_RTE_LEGS_MAX : 0;
  if (m.e < n && w->wpt(m.e) == exit_wpt && excess > 0) --excess;
  if (m.e < l + excess) m.status = UDB_RTE_FULL;
  return m;
}

}  // namespace

uint32_t udb_rte_insert_awy(uint32_t r, uint32_t l, uint32_t entry, uint32_t exit) {
  if (entry == exit || entry == UDB_PT_NONE || exit == UDB_PT_NONE) return UDB_RTE_BEYOND;
  udb_rte_work* w = &g_awy_work;
  uint32_t status = UDB_RTE_OK;
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    if (!udb_rte_get(r, w)) udb_rte_make_empty(w, r);
    const uint32_t entry_wpt = udb_awy_pt_wpt(entry), exit_wpt = udb_awy_pt_wpt(exit);
    if (l > w->cnt() || entry_wpt == UDB_PT_NONE || exit_wpt == UDB_PT_NONE ||
        (l > 0 && w->wpt(l - 1) != entry_wpt))
      return UDB_RTE_REFUSED;
    const std::vector<uint32_t> pts = walk(entry, exit);
    if (pts.empty()) return UDB_RTE_REFUSED;
    uint32_t k = l == 0 ? 1 : 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) k += udb_awy_pt_skip(pts[i]) ? 0 : 1;
    bool inside = false;
    if (w->cnt() > 0) {
      const room m = find_room(w, l, k, exit, exit_wpt);
      if (m.status != UDB_RTE_OK) {
        status = m.status;
      } else {
        inside = m.inside;
        if (m.plain != NO_IDX) {
          udb_rte_make_plain(w, m.plain);
          udb_rte_clear_awy(w, m.plain);
          w->slot(m.plain)[UDB_SLOT_FLAGS] &= static_cast<uint8_t>(~UDB_PROC_DPRT);
        }
        if (m.e > l && (w->flags(l) & UDB_PROC_DPRT)) w->b[UDB_RTE_DPRT_USER] = 1;
        cut(w, l, m.e);
        if (!inside && l < w->cnt()) udb_rte_clear_awy(w, l);
      }
    }
    uint32_t at = l;
    for (size_t i = 0; status == UDB_RTE_OK && i < pts.size(); ++i) {
      const uint32_t pt = pts[i];
      const bool last = i + 1 == pts.size();
      if (i == 0 && l != 0) continue;
      if (!last && i != 0 && udb_awy_pt_skip(pt)) continue;
      if (last && at < w->cnt() && w->wpt(at) == exit_wpt &&
          (!(w->flags(at) & (UDB_PROC_APPR | UDB_PROC_ARVL)) || w->type(at) == 14 || w->type(at) == 17)) {
        udb_rte_set_awy(w, at, exit);
        w->slot(at)[UDB_SLOT_FLAGS] |= UDB_SLOT_OWN;
        break;
      }
      uint8_t leg[UDB_RTE_LEG];
      udb_rte_plain_leg(udb_awy_pt_wpt(pt), leg);
      status = udb_rte_slot_ins(w, r, at, leg, UDB_SLOT_OWN, at == 0 ? UDB_PT_NONE : pt);
      if (at == 0) udb_rte_clear_awy(w, 0);
      ++at;
    }
    if (status != UDB_RTE_OK) return status;
    udb_rte_seg_pass(w);
    udb_rte_store(w, r, true);
  }
  udb_ntfy_chng(UDB_NTFY_RTE_CHNG, &r);
  return status;
}
