// The proximity region: its mapping by the owner, the start step of the map process, the resets
// of its lists and navaid records, and the region-state helpers of the drawing code.
#include <cmath>
#include <cstring>

#include "adb_map.h"
#include "hwm_usr.h"
#include "prx.h"
#include "prx_elev.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "prx_init";
enum : uint32_t { LINE_NO_RGN = 234, RGN_TERRAIN = 10, RGN_OBST = 21, RGN_APT_TERRAIN = 23 };

bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return p && !(v >= static_cast<uintptr_t>(-60));
}

bool rgn_ok(uint32_t rgn) {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(rgn, &size, &kind) == 0;
}

}  // namespace

extern "C" {

prx_intf_shr* prx_rgn;
static void* g_rgn_slot;
const mem_usr_share_desc prx_rgn_desc = {"/shr_mem/prx_intf.shr", PRX_RGN_FLAGS, PRX_RGN_SIZE, 0, &g_rgn_slot};

void prx_init(void) {
  prx_rgn = nullptr;
  void* p = mem_usr_share_owner_map(&prx_rgn_desc);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, LINE_NO_RGN, UTL_RPT_FATAL, "proximity region");
    return;
  }
  prx_rgn = static_cast<prx_intf_shr*>(p);
  prx_elev_set_grid(adb_grid_max_elev);
  prx_rgn->terr_elev = -32767.f;
  for (int16_t& w : prx_rgn->wx_ptr_ids) w = -1;
  mem_usr_share_is_valid(&prx_rgn_desc);
}

void prx_start(void) {
  prx_snapshot();
  prx_sua_reload_cfg();
  if (prx_rgn && tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) == 0) {
    prx_rgn->acc_site_nrst.count = 0;
    tsk_usr_release_smphr(PRX_SMPHR_RGN);
  }
  tsk_usr_send_evnt(38, PRX_EVNT_START);
}

void prx_set_wx_ptr_ids(const int16_t* ids4) {
  if (!prx_rgn || !ids4 || tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) != 0) return;
  memcpy(prx_rgn->wx_ptr_ids, ids4, sizeof prx_rgn->wx_ptr_ids);
  tsk_usr_release_smphr(PRX_SMPHR_RGN);
}

bool prx_rgn_is_valid_10(void) { return rgn_ok(RGN_TERRAIN); }
bool prx_rgn_is_valid_21(void) { return rgn_ok(RGN_OBST); }
// The airport terrain database's own check stands in by its region's status.
bool prx_rgn_all_valid(void) { return rgn_ok(RGN_TERRAIN) && prx_rgn_is_valid_21() && rgn_ok(RGN_APT_TERRAIN); }

}  // extern "C"
