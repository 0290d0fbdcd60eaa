// The monitor task: its start-up (the region as owner, the engine's tables, the clients it
// reads), the wait for I/O processes B and C, and the cycle that runs the engine on the one
// display of a cross-talking system that raises the configured alerts.
#include <cstring>

#include "alertmon.h"
#include "fil_usr_stubs.h"
#include "hwm_hsdb_pvg.h"
#include "iohub_cnfg_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_zok_intf.h"
#include "mon_chk.h"
#include "mem_usr_share.h"
#include "mon_log_intf.h"
#include "nav_intf_rqst.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// Starts the monitor task and runs it from its tick event. Start-up maps the region and loads the
// engine, then waits until tasks 26 and 27 are running. After that the stall-warning step runs on
// each tick and mon_cycle once at least 175 ms have passed. The side checks and the aural service
// run in each cycle, the engine pass and the alert outputs only where mon_runs_engine agrees and
// the region is mapped.
const char SRC[] = "mon_init.c";
enum : uint32_t {
  LINE_NO_RGN = 169,
  EVNT_TICK = 0x1,
  EVNT_START = 0x10,
  POLL_MS = 10,
  RGN_CLEARED = 4,
  ACK_AUTO_MASK = 0x20,
  ACK_ALL = 0xFFFF,
  ACK_LVL_ANY = 5,
};
const uint32_t RGN_NO_CHECK_FIRST = 15, RGN_NO_CHECK_LAST = 18;

mon_engine g_engine;
void* g_rgn = nullptr;
const mem_usr_share_desc g_rgn_desc = {MON_MAIN_INTF_PATH, MON_RGN_FLAGS, MON_RGN_SIZE, 0, &g_rgn};
uint32_t g_lru = 0;
uint32_t g_last_cycle = 0;
bool g_cycled = false;

bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  // Null and the 60 highest address values, -60 to -1, count as not mapped.
  return v != 0 && v < static_cast<uintptr_t>(-60);
}

bool xtalk_off() {
  const uint16_t ids[] = {SYS_ALRT_SW_MISMATCH, SYS_ALRT_AVTN_DB_MISMATCH, SYS_ALRT_AVTN_DB_TYPE_MISMATCH};
  for (uint16_t id : ids)
    if (sys_usr_alrt_is_set(sys_alrt_rec(id))) return true;
  return false;
}

void forget_mappings() {
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iohub_d_pkt_reset_mapping();
  iohub_cnfg_intf_reset_mapping();
  *pvt_intf_desc.slot = nullptr;
  prx_intf_reset_mapping();
}

void mon_task_init() {
  iop_ap_intf_init();
  forget_mappings();
  iop_zok_cnfg_init();
  mon_init_shr();
  tsk_usr_send_evnt(MON_TASK, EVNT_START);
  mon_sws_tbl_load();
  iop_arfrm_cnfg_load_cache();
}

// Task start-up: the file layer's dynamic linker, then the task's own initialisation.
void mon_dyn_init() {
  fil_usr_dyn_linker();
  mon_task_init();
}

uint32_t units_online() {
  SYS_enter_krnl();
  // The result is held in a local so that the kernel is left again before returning; entry and
  // exit must stay paired.
  const uint32_t r = HWM_pvg_hsdb_get_lrus_online();
  SYS_exit_krnl();
  return r;
}

void wait_for_iops() {
  while (tsk_usr_get_run_state(MON_IOP_B_TASK) == 0 || tsk_usr_get_run_state(MON_IOP_C_TASK) == 0)
    tsk_usr_suspend(POLL_MS);
}

}  // namespace

extern "C" mon_engine* mon_engine_get(void) { return &g_engine; }
extern "C" uint8_t* mon_rgn_get(void) { return mapped(g_rgn) ? static_cast<uint8_t*>(g_rgn) : nullptr; }

extern "C" bool mon_init_shr(void) {
  mon_intf_reset_mapping();
  // Cleared before mapping, so that after a failure the engine pass finds no region and does
  // nothing.
  g_engine.rgn = nullptr;
  void* p = mem_usr_share_owner_map(&g_rgn_desc);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, LINE_NO_RGN, UTL_RPT_FATAL, "monitor region not created");
    return false;
  }
  g_rgn = p;
  uint8_t* r = static_cast<uint8_t*>(p);
  memset(r, 0, RGN_CLEARED);
  // These four bytes are the reversion states of the air-data and attitude sources, which thus
  // start as MON_REV_FAILED.
  for (uint32_t i = RGN_NO_CHECK_FIRST; i <= RGN_NO_CHECK_LAST; ++i) r[i] = 255;
  g_engine.alrt_tag = MON_ALRT_TAG;
  g_engine.trgr_tag = MON_TRGR_TAG;
  g_engine.rgn = r;
  mon_alrt_trgr_load(&g_engine);
  mon_trgr_hist_reset(&g_engine);
  mem_usr_share_is_valid(&g_rgn_desc);
  return true;
}

extern "C" bool mon_runs_engine(uint32_t lru, uint32_t online) {
  // The first display in the order 1, 2, 4 that is online runs the engine. On display 4, online =
  // 0x2 leaves a bit under mask 0x3, so it stands back unless xtalk_off finds one of the mismatch
  // alerts set; then the order no longer matters and the display runs its own engine.
  if (lru == MON_LRU_PFD1) return true;
  if (lru == MON_LRU_PFD2 && !(online & 0x1)) return true;
  if (lru == MON_LRU_MFD1 && !(online & 0x3)) return true;
  return xtalk_off();
}

extern "C" void mon_cycle(void) {
  mon_miscmp_updt();
  mon_snsr_revert();
  mon_snsr_sel_updt();
  mon_fld_alt_trk();
  mon_ann_test_updt();
  const uint32_t online = units_online();
  if (mon_runs_engine(g_lru, online) && g_engine.rgn) {
    mon_alrt_trgr_run(&g_engine);
    SYS_alrt_ack(ACK_AUTO_MASK, ACK_ALL, ACK_LVL_ANY);
    mon_annunc_updt();
  }
  mon_aud_srvc();
}

extern "C" void mon_task_main(void) {
  mon_dyn_init();
  g_lru = SYS_get_this_lru();
  wait_for_iops();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    // The start event sent during initialisation also wakes the task, but only a tick does work.
    if (!(bits & EVNT_TICK)) continue;
    mon_sws_step();
    const uint32_t now = tsk_usr_get_timer();
    // g_cycled lets the first cycle run at once whatever the timer reads; the unsigned difference
    // stays right when the timer wraps.
    if (g_cycled && now - g_last_cycle < MON_CYCLE_MS) continue;
    g_cycled = true;
    g_last_cycle = now;
    mon_cycle();
  }
}
