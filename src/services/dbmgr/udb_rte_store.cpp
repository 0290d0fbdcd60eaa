// The route slots of the user database mirrored in their registry tags (route 0 in 9003, route
// i in 3999 + i): loaded at start, reloaded one at a time on request or when another writer
// changed a stored route's tag.
#include "udb_rte_store.h"

#include <cstring>

#include "reg_usr.h"
#include "tsk_smphr.h"
#include "udb_ntfy.h"
#include "udb_rgn.h"
#include "utl_bytes.h"

namespace {

// Each route slot in the region has a stamp beside it that tells which state of its registry tag
// was read. The full load fills the slots and records the stamps, and udb_rte_reload_changed later
// reloads just the slots whose tag stamp differs. Route 0 is left out of that comparison and is
// read again only on request.
const char SRC[] = "udb_rte_store";
enum : uint32_t { LINE_NOT_HELD = 61, RELOADS_PER_HOLD = 16, STORE_CNT = 2 };

uint8_t* slot(uint32_t r) { return udb_rgn() + UDB_RGN_RTES + r * UDB_RTE_BYTES; }
void set_stamp(uint32_t r, uint32_t v) { utl_put_le32(udb_rgn() + UDB_RGN_RTE_STAMPS + 4 * r, v); }
uint32_t stamp(uint32_t r) { return utl_get_le32(udb_rgn() + UDB_RGN_RTE_STAMPS + 4 * r); }

// Reloads slot r; the caller holds semaphore 47.
void reload_locked(uint32_t r) {
  // The stamp is taken before the data. A write that falls between the two leaves an older stamp
  // here, so the next comparison reloads the slot.
  const uint32_t hdr = udb_tag_stamp(udb_rte_tag(r));
  uint8_t* s = slot(r);
  // The slot's own counter outlives the reload, whatever value the tag holds in that byte.
  const uint8_t counter = s[STORE_CNT];
  s[0] = UDB_RTE_EMPTY;
  s[STORE_CNT] = 0;
  static uint8_t work[UDB_RTE_BYTES];
  // The first byte must name this route or mark it empty: a tag for route 3 that holds 5 leaves
  // slot 3 empty.
  if (REG_read_or_assert(udb_rte_tag(r), work, UDB_RTE_BYTES) == 0 && (work[0] == r || work[0] == UDB_RTE_EMPTY)) {
    memcpy(s, work, UDB_RTE_BYTES);
  } else {
    s[0] = UDB_RTE_EMPTY;
  }
  s[STORE_CNT] = counter;
  set_stamp(r, hdr);
}

}  // namespace

void udb_rte_load() {
  if (!udb_rgn()) return;
  udb_lock lock(TSK_UDB_RTE_SMPHR);
  if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return;
  for (uint32_t r = 0; r < UDB_RTE_KEPT; ++r) {
    uint8_t* s = slot(r);
    if (REG_read_or_assert(udb_rte_tag(r), s, UDB_RTE_BYTES) != 0 || (s[0] != r && s[0] != UDB_RTE_EMPTY))
      s[0] = UDB_RTE_EMPTY;
  }
  uint32_t stamps[UDB_RTE_KEPT - 1] = {};
  udb_tag_stamps(udb_rte_tag(1), udb_rte_tag(UDB_RTE_KEPT - 1), stamps);
  for (uint32_t r = 1; r < UDB_RTE_KEPT; ++r) set_stamp(r, stamps[r - 1]);
  slot(100)[0] = UDB_RTE_EMPTY;
  slot(101)[0] = UDB_RTE_EMPTY;
}

void udb_rte_reload_slot(uint32_t r) {
  if (!udb_rgn() || r >= UDB_RTE_KEPT) return;
  udb_lock lock(TSK_UDB_RTE_SMPHR);
  if (lock.held_or_report(SRC, LINE_NOT_HELD)) reload_locked(r);
}

void udb_rte_reload_changed() {
  if (!udb_rgn()) return;
  uint32_t first = UDB_RTE_KEPT, reloads = 0;
  {
    udb_lock lock(TSK_UDB_RTE_SMPHR);
    uint32_t stamps[UDB_RTE_KEPT - 1];
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return;
    if (!udb_tag_stamps(udb_rte_tag(1), udb_rte_tag(UDB_RTE_KEPT - 1), stamps)) return;
    for (uint32_t r = 1; r < UDB_RTE_KEPT; ++r) {
      if (stamps[r - 1] == stamp(r)) continue;
      reload_locked(r);
      if (r < first) first = r;
      if (++reloads % RELOADS_PER_HOLD == 0) {
        lock.yield();
        // The semaphore is given up after every 16 reloads and may not be had again. Breaking out,
        // not returning, still sends the notice for slots already reloaded.
        if (!lock.held_or_report(SRC, LINE_NOT_HELD)) break;
      }
    }
  }
  // One notice covers the whole run and names the lowest route: 4 when 4 and 9 changed.
  if (reloads) udb_ntfy_chng(UDB_NTFY_RTE_CHNG, &first);
}
