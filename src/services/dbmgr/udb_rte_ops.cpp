// The route requests of the database manager, each on a working copy of the route under
// semaphore 47, its change notification sent after the semaphore is released.
#include "udb_rte_ops.h"

#include <cstring>
#include <initializer_list>

#include "adb_txt.h"
#include "rte_intf.h"
#include "tsk_smphr.h"
#include "udb_awy.h"
#include "udb_ntfy.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_proc_rm.h"
#include "udb_rte_store.h"
#include "udb_wpt.h"
#include "utl_bytes.h"

namespace {

const char SRC[] = "udb_rte_ops";
enum : uint32_t { LINE_NOT_HELD = 120, NO_IDX = 255, TEXT_FIELD = 48 };

// Both copies are shared by the requests below and may be touched only while the semaphore is
// held. g_old is the snapshot that invert_legs reads from.
udb_rte_work g_work;
udb_rte_work g_old;

// Route r as a working copy; an empty slot becomes the empty route r when make is set.
bool working(uint32_t r, bool make) {
  // After a false answer g_work holds no usable route, so callers must return or skip their work.
  // With make set the answer is always true.
  if (udb_rte_get(r, &g_work)) return true;
  if (make) udb_rte_make_empty(&g_work, r);
  return make;
}

bool type_in(uint8_t t, std::initializer_list<uint8_t> types) {
  for (uint8_t x : types)
    if (t == x) return true;
  return false;
}

// Types a leg may not follow an insertion or deletion before it, and types whose next leg stays.
bool keeps_leg_before(uint8_t t) { return t == 0 || (t >= 7 && t <= 13) || t == 15 || t == 16; }
// For types 4 and 20 the leg-end calculation uses the leg that follows, so a new neighbour would
// change where they end.
bool keeps_leg_after(uint8_t t) { return type_in(t, {4, 15, 20}); }

void mark_user_mod(udb_rte_work* w, uint8_t bits) {
  if (bits & UDB_PROC_APPR) w->b[UDB_RTE_APPR_USER] = 1;
  if (bits & UDB_PROC_DPRT) w->b[UDB_RTE_DPRT_USER] = 1;
  if (bits & UDB_PROC_ARVL) w->b[UDB_RTE_ARVL_USER] = 1;
}

// l is the index the new leg would get. With the first leg of kind 2 or 8 at 6, inserting at 7 is
// refused because it would part that leg from its successor. Appending at l = n skips the check on
// the following leg's type.
bool insert_refused(const udb_rte_work* w, uint32_t l) {
  const uint32_t n = w->cnt();
  const uint32_t fin = udb_rte_first_kind(w, 2, 8);
  if (fin != NO_IDX && l == fin + 1) return true;
  const uint32_t k3 = udb_rte_first_kind(w, 3, 3);
  if (k3 != NO_IDX && l == k3) return true;
  if (l < n && keeps_leg_before(w->type(l))) return true;
  return l > 0 && l - 1 < n && keeps_leg_after(w->type(l - 1));
}

// Expects l to be within the route. With the first leg of kind 2 or 8 at 6, both 6 and 7 are
// protected, as is the first kind 3 leg. The last two checks protect neighbours that depend on leg
// l.
bool delete_refused(const udb_rte_work* w, uint32_t l) {
  const uint32_t n = w->cnt();
  const uint32_t fin = udb_rte_first_kind(w, 2, 8);
  if (fin != NO_IDX && (l == fin || l == fin + 1)) return true;
  const uint32_t k3 = udb_rte_first_kind(w, 3, 3);
  if (k3 != NO_IDX && l == k3) return true;
  if (l + 1 < n && keeps_leg_before(w->type(l + 1))) return true;
  return l > 0 && keeps_leg_after(w->type(l - 1));
}

bool other_leg_has_bits(const udb_rte_work* w, uint32_t l, uint8_t bits) {
  // The procedure bits must match exactly, so a leg that carries two procedures does not count as
  // another leg of one of them.
  for (uint32_t j = 0; j < w->cnt(); ++j)
    if (j != l && (w->flags(j) & UDB_PROC_BITS) == bits) return true;
  return false;
}

void both_passes(udb_rte_work* w) {
  udb_rte_seg_pass(w);
  udb_rte_leg_pass(w);
}

void notify(uint32_t kind, uint32_t r) { udb_ntfy_chng(kind, &r); }

// Legs in reverse order, each joining the airway of the leg that followed it with its own point;
// segments that cannot be flown that way lose their airway.
void invert_legs(udb_rte_work* w, uint32_t r) {
  const uint32_t n = w->cnt();
  g_old = *w;
  for (uint32_t i = 0; i < n; ++i) {
    // The copied slot still carries the airway by which its leg was reached in the old direction,
    // so that is cleared at once. The stretch between two legs is stored in the later one: with
    // four legs, new leg 1 is old leg 2, and the airway back from old leg 3 is found in old slot
    // 3, which is n - i.
    memcpy(w->slot(i), g_old.slot(n - 1 - i), UDB_RTE_SLOT);
    udb_rte_clear_awy(w, i);
    if (i == 0 || g_old.awy_pt(n - i) == UDB_PT_NONE) continue;
    // The airway point has to be the one at this leg's own waypoint; if the airway has none there,
    // the leg stays without an airway.
    const uint32_t pt = adb_awy_find_pt(w->wpt(i), g_old.slot(n - i) + UDB_SLOT_AWY);
    if (pt == UDB_PT_NONE) continue;
    memcpy(w->slot(i) + UDB_SLOT_AWY, g_old.slot(n - i) + UDB_SLOT_AWY, UDB_AWY_REF);
    utl_put_le32(w->slot(i) + UDB_SLOT_AWY_PT, pt);
  }
  // The airway references have changed, so the segments are worked out anew before the loop counts
  // their legs.
  udb_rte_seg_pass(w);
  for (uint32_t j = 0; j < n;) {
    const uint32_t len = udb_rte_seg_leg_cnt(w->b, j);
    // A leg outside any segment must still advance j, or the loop would not end.
    if (len == 0) {
      ++j;
      continue;
    }
    // A segment is entered at the waypoint of the leg before it. The segment's first own point
    // serves only when there is no such leg or it is not on the airway.
    uint32_t from = w->awy_pt(j);
    if (j > 0) {
      const uint32_t entry = adb_awy_find_pt(w->wpt(j - 1), w->slot(j) + UDB_SLOT_AWY);
      if (entry != UDB_PT_NONE) from = entry;
    }
    // One check from entry to last point decides for the whole segment, so it keeps its airway
    // entirely or loses it entirely.
    if (!adb_awy_pt_reachable(from, w->awy_pt(j + len - 1)))
      for (uint32_t k = j; k < j + len; ++k) udb_rte_clear_awy(w, k);
    j += len;
  }
  udb_rte_seg_pass(w);
  // An altitude belongs to the stretch from a leg to the next one, so it shifts by one against the
  // legs: with four legs, new legs 0, 1 and 2 take the values of old legs 2, 1 and 0.
  for (uint32_t i = 0; i + 1 < n; ++i)
    utl_put_le16(w->slot(i) + UDB_SLOT_ALT, utl_get_le16(g_old.slot(n - 2 - i) + UDB_SLOT_ALT));
  (void)r;
}

}  // namespace

uint32_t udb_rte_copy(uint32_t src, uint32_t dst, bool invert) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    // With no source route nothing is stored, the destination stays as it is and no notification
    // is sent.
    if (!working(src, false)) return UDB_RTE_OK;
    if (dst == 0) {
      udb_rte_work r0;
      // Legs copied into route 0 continue its serial numbers instead of bringing their own: with
      // the counter at 12, three legs get 12, 13 and 14 and the counter becomes 15. It is read
      // before the store below replaces route 0.
      uint8_t serial = udb_rte_get(0, &r0) ? r0.b[UDB_RTE_SERIAL] : 0;
      for (uint32_t j = 0; j < g_work.cnt(); ++j) g_work.slot(j)[UDB_SLOT_SERIAL] = serial++;
      g_work.b[UDB_RTE_SERIAL] = serial;
    }
    udb_rte_store(&g_work, dst, true);
    if (invert) {
      // All three procedures are removed before the legs are turned round, so invert_legs works on
      // what remains of the route.
      udb_rte_rm_appr(&g_work);
      udb_rte_rm_dprt(&g_work, dst);
      udb_rte_rm_arvl(&g_work);
      udb_rte_store(&g_work, dst, false);
      invert_legs(&g_work, dst);
      udb_rte_store(&g_work, dst, true);
    }
  }
  notify(UDB_NTFY_RTE_CHNG, dst);
  return UDB_RTE_OK;
}

uint32_t udb_rte_clear(uint32_t r) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    udb_rte_make_empty(&g_work, r);
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CLR, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_rename(uint32_t r, const uint8_t* text) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    if (!working(r, false)) return UDB_RTE_OK;
    char name[UDB_RTE_NAME_LEN + 1] = {};
    // The field need not end in a NUL, so the length is bounded; the zeroed buffer supplies the
    // terminator.
    memcpy(name, text, strnlen(reinterpret_cast<const char*>(text), UDB_RTE_NAME_LEN));
    adb_txt_pack_sixbit(g_work.b + UDB_RTE_NAME_LAST, name, UDB_RTE_NAME_LEN);
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_set_leg_alt(uint32_t r, uint32_t l, uint16_t value, uint8_t flag) {
  udb_lock lock(TSK_UDB_RTE_SMPHR);
  if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
  // The last leg has no stretch after it and so takes no altitude: with four legs, 0 to 2 are
  // accepted. Other indexes are ignored with status 0.
  if (!working(r, false) || g_work.cnt() < 2 || l + 1 >= g_work.cnt()) return UDB_RTE_OK;
  uint8_t* s = g_work.slot(l);
  // Marked as set even when flag is 0, in which case the stored value is UDB_ALT_NONE.
  s[UDB_SLOT_ALT_SET] = 1;
  utl_put_le16(s + UDB_SLOT_ALT, UDB_ALT_NONE);
  if (flag != 0) utl_put_le16(s + UDB_SLOT_ALT, value);
  udb_rte_store(&g_work, r, false);
  return UDB_RTE_OK;
}

uint32_t udb_rte_insert_wpt(uint32_t r, uint32_t l, uint32_t wpt, uint8_t flags, bool user_mod) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    // The answer can be ignored because make is set: a missing route starts out empty.
    working(r, true);
    // All refusals come before the first change is stored, so the kept route stays as it was. l
    // equal to the count is allowed and appends.
    if (g_work.cnt() >= UDB_RTE_LEGS_MAX) return UDB_RTE_FULL;
    if (l > g_work.cnt()) return UDB_RTE_BEYOND;
    if (insert_refused(&g_work, l)) return UDB_RTE_REFUSED;
    uint8_t leg[UDB_RTE_LEG];
    udb_rte_plain_leg(wpt, leg);
    udb_rte_slot_ins(&g_work, r, l, leg, flags, UDB_PT_NONE);
    if (user_mod) mark_user_mod(&g_work, flags);
    both_passes(&g_work);
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_delete_leg(uint32_t r, uint32_t l, bool user_mod) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    // A missing route or leg changes nothing, yet the request still answers 0 and notifies.
    if (working(r, false) && l < g_work.cnt()) {
      if (delete_refused(&g_work, l)) return UDB_RTE_REFUSED;
      // The flag is handed to the leg before while leg l still exists; after the deletion it would
      // be lost.
      if (user_mod && l > 0 && (g_work.leg(l)[UDB_LEG_FLAGS] & UDB_LEG_BIT3))
        g_work.leg(l - 1)[UDB_LEG_FLAGS] |= UDB_LEG_BIT3;
      const uint8_t bits = g_work.flags(l) & UDB_PROC_BITS;
      // While other legs carry the same bits only this one goes. When it is the last leg of a
      // departure or arrival, the procedure's own removal runs instead.
      if (bits == 0 || other_leg_has_bits(&g_work, l, bits))
        udb_rte_slot_del(&g_work, l);
      else if (bits == UDB_PROC_DPRT)
        udb_rte_rm_dprt(&g_work, r);
      else if (bits == UDB_PROC_ARVL)
        udb_rte_rm_arvl(&g_work);
      if (user_mod) mark_user_mod(&g_work, bits);
      both_passes(&g_work);
      udb_rte_store(&g_work, r, true);
    }
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_remove_awy(uint32_t r, uint32_t l) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    if (!working(r, false)) return UDB_RTE_OK;
    if (l < g_work.cnt() && g_work.awy_pt(l) != UDB_PT_NONE) {
      // Counted once beforehand, because the segment shrinks as its legs are deleted. Each
      // deletion moves the next leg into index l, so l stays put.
      const uint32_t rounds = udb_rte_seg_leg_cnt(g_work.b, l);
      for (uint32_t k = 0; k < rounds && l < g_work.cnt(); ++k) {
        const bool in_proc = (g_work.flags(l) & UDB_PROC_BITS) != 0;
        // A leg in front of another segment is that segment's entry, so it stays and loses only
        // its airway. For three legs at 4 outside any procedure, followed by another segment, two
        // are deleted and the third remains as a plain leg.
        const bool next_starts = l + 1 < g_work.cnt() && (g_work.flags(l + 1) & UDB_SLOT_SEG);
        if (in_proc || next_starts)
          udb_rte_clear_awy(&g_work, l);
        else
          udb_rte_slot_del(&g_work, l, true, false);   // the rest of the segment follows it out
        both_passes(&g_work);
      }
    }
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_replace_leg(uint32_t r, uint32_t l, const uint8_t* leg48) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    if (!working(r, false) || l >= g_work.cnt()) return UDB_RTE_OK;
    const bool has_next = l + 1 < g_work.cnt();
    // The next leg's airway is saved and put back because it must survive both the deletion and
    // the insertion in front of it. The next leg has index l + 1 again afterwards.
    uint8_t next_awy[UDB_AWY_REF] = {};
    uint32_t next_pt = UDB_PT_NONE;
    if (has_next) {
      memcpy(next_awy, g_work.slot(l + 1) + UDB_SLOT_AWY, UDB_AWY_REF);
      next_pt = g_work.awy_pt(l + 1);
    }
    // Read before the deletion: the new leg inherits the procedure bits of the old one, and those
    // procedures are then marked user-modified.
    const uint8_t bits = g_work.flags(l) & UDB_PROC_BITS;
    udb_rte_slot_del(&g_work, l);
    udb_rte_slot_ins(&g_work, r, l, leg48, bits, UDB_PT_NONE);
    if (has_next) {
      memcpy(g_work.slot(l + 1) + UDB_SLOT_AWY, next_awy, UDB_AWY_REF);
      utl_put_le32(g_work.slot(l + 1) + UDB_SLOT_AWY_PT, next_pt);
    }
    mark_user_mod(&g_work, bits);
    both_passes(&g_work);
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_reload(uint32_t r) {
  udb_wpt_reload();
  // Waypoints are reloaded for any r, but a route slot only when r is below UDB_RTE_KEPT.
  if (r < UDB_RTE_KEPT) udb_rte_reload_slot(r);
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_remove_appr(uint32_t r) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    // A missing route ends the request with status 0 and without a notification, as in the two
    // removals below.
    if (!working(r, false)) return UDB_RTE_OK;
    udb_rte_rm_appr(&g_work);
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_remove_dprt(uint32_t r) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    if (!working(r, false)) return UDB_RTE_OK;
    // The departure removal needs the route number as well as the working copy, unlike the other
    // two.
    udb_rte_rm_dprt(&g_work, r);
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}

uint32_t udb_rte_remove_arvl(uint32_t r) {
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_RTE_REFUSED;
    if (!working(r, false)) return UDB_RTE_OK;
    udb_rte_rm_arvl(&g_work);
    // Stored before the scope closes, so no other holder of the semaphore can change the route
    // between reading and storing.
    udb_rte_store(&g_work, r, true);
  }
  notify(UDB_NTFY_RTE_CHNG, r);
  return UDB_RTE_OK;
}
