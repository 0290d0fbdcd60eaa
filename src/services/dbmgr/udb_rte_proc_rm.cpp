// Removing a route's procedures: each walks the legs from the last to the first, keeps the legs
// that another procedure or the en-route part still needs (without the procedure's bit) and
// removes the others, then clears the procedure's header fields.
#include "udb_rte_proc_rm.h"

#include <cstring>

#include "utl_bytes.h"

namespace {

// Each removal walks downwards because deleting a slot moves only the legs behind it, which have
// been visited already. The recomputing passes run after the last edit, and the header then gets
// the values that mean none: kind 3 for a departure or arrival, 255 for an approach, and airport
// 0x3FFFF. Nothing is stored here, so the caller must store the working copy.
enum : uint32_t { NONE_ID = 0x3FFFF, NAMES_SIZE = 12, APPR_NAME_SIZE = 4 };

void lose_bit(udb_rte_work* w, uint32_t j, uint8_t bit) {
  uint8_t& f = w->slot(j)[UDB_SLOT_FLAGS];
  f = static_cast<uint8_t>(f & ~bit);
  // The leg byte is cleared only when the last procedure bit goes, since another procedure may
  // still own the leg.
  if ((f & UDB_PROC_BITS) == 0) w->leg(j)[UDB_LEG_B3] = 0;
}

}  // namespace

void udb_rte_rm_appr(udb_rte_work* w) {
  for (uint32_t j = w->cnt(); j-- > 0;) {
    const uint8_t f = w->flags(j);
    if (!(f & UDB_PROC_APPR)) continue;
    if (f & (UDB_PROC_DPRT | UDB_PROC_ARVL | UDB_SLOT_OWN)) {
      lose_bit(w, j, UDB_PROC_APPR);
      w->leg(j)[UDB_LEG_KIND] = 0;
    } else {
      udb_rte_slot_del(w, j);
    }
  }
  // The leg that is now last must not keep this bit. The count is tested because the removal may
  // have emptied the route.
  if (w->cnt() > 0) w->leg(w->cnt() - 1)[UDB_LEG_FLAGS] &= static_cast<uint8_t>(~UDB_LEG_BIT3);
  udb_rte_leg_pass(w);
  w->b[UDB_RTE_APPR_IDX] = 255;
  w->b[UDB_RTE_APPR_KIND] = 255;
  memset(w->b + UDB_RTE_APPR_NAME, 0, APPR_NAME_SIZE);
  w->b[UDB_RTE_APPR_RSLV] = 0;
  w->b[UDB_RTE_APPR_USER] = 0;
  utl_put_le32(w->b + UDB_RTE_APPR_APT, NONE_ID);
}

void udb_rte_rm_dprt(udb_rte_work* w, uint32_t r) {
  const uint32_t apt = utl_get_le32(w->b + UDB_RTE_DPRT_APT);
  bool had = false;
  for (uint32_t j = w->cnt(); j-- > 0;) {
    const uint8_t f = w->flags(j);
    if (!(f & UDB_PROC_DPRT)) continue;
    had = true;
    // An airway segment is walked from the leg before it, so a departure leg in that place stays
    // as the segment's entry even if nothing else needs it.
    const bool next_starts_seg = j + 1 < w->cnt() && (w->flags(j + 1) & UDB_SLOT_SEG);
    if ((f & (UDB_PROC_APPR | UDB_PROC_ARVL | UDB_SLOT_OWN)) || next_starts_seg) {
      w->slot(j)[UDB_SLOT_FLAGS] = static_cast<uint8_t>(f & ~UDB_PROC_DPRT);
      udb_rte_make_plain(w, j);
      w->leg(j)[UDB_LEG_FLAGS] &= static_cast<uint8_t>(~UDB_LEG_BIT3);
    } else {
      udb_rte_slot_del(w, j);
    }
  }
  // The route keeps its starting airport: when departure legs were found and the first leg left is
  // not the airport, a plain leg to it goes in at 0. The id was read at the top, before the header
  // is cleared.
  if (had && w->cnt() > 0 && w->wpt(0) != apt && apt != NONE_ID) {
    uint8_t leg[UDB_RTE_LEG];
    udb_rte_plain_leg(apt, leg);
    if (udb_rte_slot_ins(w, r, 0, leg, 0, UDB_PT_NONE) == UDB_RTE_OK) w->slot(0)[UDB_SLOT_FLAGS] = 0;
  }
  udb_rte_seg_pass(w);
  udb_rte_leg_pass(w);
  w->b[UDB_RTE_DPRT_KIND1] = w->b[UDB_RTE_DPRT_KIND2] = 3;
  memset(w->b + UDB_RTE_DPRT_NAMES, 0, NAMES_SIZE);
  utl_put_le32(w->b + UDB_RTE_DPRT_APT, NONE_ID);
  utl_put_le32(w->b + UDB_RTE_DPRT_RNWY, NONE_ID);
  w->b[UDB_RTE_DPRT_USER] = w->b[UDB_RTE_DPRT_RSLV] = 0;
}

void udb_rte_rm_arvl(udb_rte_work* w) {
  for (uint32_t j = w->cnt(); j-- > 0;) {
    const uint8_t f = w->flags(j);
    if (!(f & UDB_PROC_ARVL)) continue;
    if (f & (UDB_PROC_APPR | UDB_PROC_DPRT | UDB_SLOT_OWN)) {
      lose_bit(w, j, UDB_PROC_ARVL);
      w->leg(j)[UDB_LEG_FLAGS] &= static_cast<uint8_t>(~UDB_LEG_BIT3);
    } else {
      udb_rte_slot_del(w, j);
    }
  }
  udb_rte_leg_pass(w);
  w->b[UDB_RTE_ARVL_KIND1] = w->b[UDB_RTE_ARVL_KIND2] = 3;
  memset(w->b + UDB_RTE_ARVL_NAMES, 0, NAMES_SIZE);
  utl_put_le32(w->b + UDB_RTE_ARVL_APT, NONE_ID);
  w->b[UDB_RTE_ARVL_USER] = w->b[UDB_RTE_ARVL_RSLV] = 0;
}
