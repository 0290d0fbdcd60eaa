// The user-database region: its owner mapping at start with the load of everything it mirrors,
// the change stamps of the registry tags, and the scoped hold of a semaphore.
#include "udb_rgn.h"

#include <cstring>

#include "mem_pvg.h"
#include "reg_usr.h"
#include "tsk_smphr.h"
#include "tsk_usr.h"
#include "udb_rte_store.h"
#include "udb_schd.h"
#include "udb_wpt.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "udb_init";
enum : uint32_t { LINE_NO_RGN = 211, SEVERITY_1 = 1, STAMP_WORD = 4 };

void* g_rgn = nullptr;
const mem_usr_share_desc g_desc = {"/shr_mem/udb_intf.shr", UDB_RGN_FLAGS, UDB_RGN_SIZE, 0, &g_rgn};
uint8_t* g_data = nullptr;

// Null and the top 60 address values, -60 to -1, count as no mapping.
bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return v != 0 && v < static_cast<uintptr_t>(-60);
}

}  // namespace

udb_lock::udb_lock(uint32_t n) : n_(n), taken_(tsk_usr_reserve_smphr(n, UDB_SMPHR_MS) == 0) {}

udb_lock::~udb_lock() {
  if (taken_) tsk_usr_release_smphr(n_);
}

void udb_lock::yield() {
  if (taken_) tsk_usr_release_smphr(n_);
  // A yield on a lock that is not held skips the release but still reserves, so a later yield can
  // win the semaphore back.
  taken_ = tsk_usr_reserve_smphr(n_, UDB_SMPHR_MS) == 0;
}

bool udb_lock::held_or_report(const char* src, uint32_t line) const {
  if (!taken_) UTL_rpt_err(src, line, 0, "user database lock not had: region not written");
  return taken_;
}

uint8_t* udb_rgn() { return g_data; }

bool udb_init() {
  g_data = nullptr;
  {
    udb_lock rtes(TSK_UDB_RTE_SMPHR);
    udb_lock wpts(TSK_UDB_WPT_SMPHR);
    g_rgn = nullptr;
    void* p = mem_usr_share_owner_map(&g_desc);
    if (mapped(p)) g_data = static_cast<uint8_t*>(p);
  }
  if (!g_data) {
    UTL_rpt_err(SRC, LINE_NO_RGN, SEVERITY_1, nullptr);
    return false;
  }
  udb_wpt_load();
  udb_rte_load();
  udb_schd_load();
  // This follows the loads so that the region is published with its contents in place.
  mem_usr_share_is_valid(&g_desc);
  return true;
}

// Route 0 stands apart from the row: route 1 has tag 4000 and route 99 has 4098, but route 0 has
// 9003, not 3999.
uint32_t udb_rte_tag(uint32_t r) { return r == 0 ? UDB_TAG_RTE0 : UDB_TAG_RTE_BASE + r; }

bool udb_tag_stamps(uint32_t first, uint32_t last, uint32_t* out) {
  // All calls share this buffer, so two of them must not overlap.
  static reg_xfil_tag_info hdrs[UDB_WPT_SLOTS];
  const uint32_t n = last - first + 1;
  // Tags 5000 to 5999 give n = 1000, the most the buffer takes. A reversed range is refused by
  // itself, since last = first - 1 would give n = 0 and pass the size test.
  if (last < first || n > UDB_WPT_SLOTS) return false;
  // A partial answer counts as a failure and leaves out unwritten.
  if (REG_get_tag_hdr(hdrs, first, last) != static_cast<int32_t>(n)) return false;
  for (uint32_t i = 0; i < n; ++i) out[i] = utl_get_le32(reinterpret_cast<const uint8_t*>(&hdrs[i]) + STAMP_WORD);
  return true;
}

uint32_t udb_tag_stamp(uint32_t tag) {
  uint32_t v = 0;
  return udb_tag_stamps(tag, tag, &v) ? v : 0;
}
