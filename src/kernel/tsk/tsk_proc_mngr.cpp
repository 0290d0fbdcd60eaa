// The process manager: processes created by image name through the loader task, killed with or
// without restart, cleaned up after their last task has ended and reloaded with a minimum
// spacing between starts; the process manager task that creates the standard processes.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "hwm_pvg.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "tsk_proc_hdrs.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl.h"
#include "utl_rpt.h"

static const char SRC[] = "tsk_proc_mngr";

enum : uint32_t {
  LOADER_TASK = 36,
  PROC_MNGR_TASK = 37,
  NO_INDEX = TSK_PROC_CALLER,
  KILL_WAITS = 5,
  KILL_WAIT_MS = 1000,
  RESTART_SPACING_MS = 1000,
  RESTART_DELAY_MS = 100,
  SIG_KILL = 3,
};

tsk_proc_rec_type tsk_proc[TSK_PROC_CNT];
static uint32_t g_posted = NO_INDEX;     // index handed to the loader
static int32_t g_loader_result = -1;

void tsk_proc_reset() {
  memset(static_cast<void*>(tsk_proc), 0, sizeof tsk_proc);
  g_posted = NO_INDEX;
  g_loader_result = -1;
}

uint32_t tsk_proc_task_count(const tsk_proc_rec_type& p) {
  uint32_t n = p.hdr.tsk_cnt & 0xFF;
  return n > static_cast<uint32_t>(TSK_TSK_CNT) ? TSK_TSK_CNT : n;
}

static uint8_t sysvar_u8(uint32_t n, uint8_t dflt) {
  uint8_t v = dflt;
  SYS_pvg_var_ctrl(n, &v);
  return v;
}

// The engine display follows the airframe's kind, as the display manager chooses its image: the
// turbine display for an aircraft type of the airframe configuration cache that is not a piston
// one, else (the cache not loaded yet among them) the piston display.
// The airframe configuration cache of the system services (its byte 0 the aircraft type); null
// until it is loaded.
extern "C" const uint8_t* iop_arfrm_cnfg;
static bool airframe_is_piston() {
  const uint8_t* cnfg = iop_arfrm_cnfg;
  return !cnfg || sys_ac_is_piston(cnfg[0]) != 0;
}

// ---- images and headers ----


struct proc_image_type {
  const char* name[3];           // by display size; one name when the size does not matter
  const tsk_hdr_type* hdr[3];
};

// Index 4 has two images: the piston engine display and, for other airframes, the turbine one.
static const char* const EIS_TURBINE_IMAGE = "sys_cdp_eis_c.exe";

static const proc_image_type PROC_IMAGES[TSK_PROC_CNT] = {
    {{"sys_krnl.bin"}, {&tsk_krnl_hdr}},
    {{"sys_cdp_mngr.exe"}, {&tsk_cdp_mngr_hdr}},
    {{"sys_cdp_mfd.exe", "sys_cdp_mfd_12.exe", "sys_cdp_mfd_15.exe"},
     {&tsk_app_hdr, &tsk_cdp_mfd_12_hdr, &tsk_cdp_mfd_15_hdr}},
    {{"sys_cdp_skey.exe"}, {&tsk_cdp_skey_hdr}},
    {{"sys_cdp_eis_d.exe"}, {&tsk_cdp_eis_d_hdr}},
    {{"sys_cdp_com_bar.exe"}, {&tsk_cdp_com_bar_hdr}},
    {{"sys_cdp_nav_bar.exe"}, {&tsk_cdp_nav_bar_hdr}},
    {{"sys_cdp_sts.exe"}, {&tsk_cdp_sts_hdr}},
    {{"sys_iohub_b.exe"}, {&tsk_iohub_b_hdr}},
    {{"sys_cdp_pwrp.exe"}, {&tsk_cdp_pwrp_hdr}},
    {{"sys_cdp_pfd.exe"}, {&tsk_cdp_pfd_hdr}},
    {{"sys_iohub_c.exe"}, {&tsk_iohub_c_hdr}},
    {{"sys_iohub_d.exe"}, {&tsk_iohub_d_hdr}},
    {{"sys_mpm.exe"}, {&tsk_mpm_hdr}},
    {{"sys_cdp_inst.exe"}, {&tsk_cdp_inst_hdr}},
    {{"sys_cdp_config.exe"}, {&tsk_cdp_config_hdr}},
    {{"sys_cdp_test.exe"}, {&tsk_cdp_test_hdr}},
    {{"sys_cdp_afd.exe"}, {&tsk_cdp_afd_hdr}},
    {{"sys_nav.exe"}, {&tsk_nav_hdr}},
    {{"sys_m3d.exe"}, {&tsk_m3d_hdr}},
    {{"sys_dbm.exe"}, {&tsk_dbm_hdr}},
    {{"sys_cdp_test_code.exe"}, {&tsk_cdp_test_code_hdr}},
    {{"sys_iosim.exe"}, {&tsk_iosim_hdr}},
    {{"sys_prx_taws.exe"}, {&tsk_prx_taws_hdr}},
    {{"sys_diag.exe"}, {&tsk_diag_hdr}},
    {{"sys_chartsvc.exe"}, {&tsk_cht_hdr}},
    {{"sys_log.exe"}, {&tsk_log_hdr}},
    {{"sys_netshare.exe"}, {&tsk_netshare_hdr}},
    {{"sys_mdb.exe"}, {&tsk_mdb_hdr}},
    {{"sys_mon.exe"}, {&tsk_mon_hdr}},
};

static uint32_t disp_size() {
  uint8_t size = sysvar_u8(SYS_VAR_DSPL_SIZE, 0);
  return size <= 2 ? size : 0;
}

static const char* image_name(uint32_t idx) {
  const proc_image_type& img = PROC_IMAGES[idx];
  if (idx == 4 && !airframe_is_piston()) return EIS_TURBINE_IMAGE;
  uint32_t size = disp_size();
  return img.name[size] ? img.name[size] : img.name[0];
}

static int32_t index_of_image(const char* name) {
  if (!name || !*name) return -1;
  for (uint32_t i = 0; i < TSK_PROC_CNT; ++i)
    if (strcmp(image_name(i), name) == 0) return static_cast<int32_t>(i);
  return -1;
}

// The header the kernel links for an index; null when its library is not part of the system.
static const tsk_hdr_type* header_of(uint32_t idx) {
  if (idx >= TSK_PROC_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process index out of range");
    return nullptr;
  }
  if (idx == 4) return airframe_is_piston() ? &tsk_cdp_eis_d_hdr : &tsk_cdp_eis_c_hdr;
  const proc_image_type& img = PROC_IMAGES[idx];
  uint32_t size = disp_size();
  return img.hdr[size] ? img.hdr[size] : img.hdr[0];
}

// ---- membership ----

uint32_t tsk_proc_image_hndl(uint32_t row) {
  if (row >= TSK_PROC_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process row out of range");
    return 0;
  }
  return tsk_proc[row].image;
}

int32_t tsk_proc_of_task(uint32_t id) {
  if (id == LOADER_TASK && TSK_sch_running && g_posted < NO_INDEX) return static_cast<int32_t>(g_posted);
  if (id == 0 || (tsk_has_desc(id) && (tsk_desc_tbl[id].flags & TSK_DESC_KRNL))) return 0;
  for (uint32_t p = 1; p < TSK_PROC_CNT; ++p) {
    const tsk_proc_rec_type& r = tsk_proc[p];
    if (r.status == TSK_PROC_NEVER) continue;
    for (uint32_t i = 0; i < tsk_proc_task_count(r); ++i)
      if (r.ids[i] == static_cast<int32_t>(id)) return static_cast<int32_t>(p);
  }
  return ERR_DONT_EXISTS;
}

static int32_t caller_proc() {
  tsk_tcb_type* c = tsk_thread_tcb();
  if (!c) c = tsk_running();
  int32_t p = c ? tsk_proc_of_task(c->id) : 0;
  return p < 0 ? 0 : p;
}

// Semaphore 93 guards the table; only a task can wait for it.
static bool table_lock() {
  bool taken = false;
  tsk_smphr_take_for_task(TSK_PROC_MNGR_SMPHR, -1, &taken);
  return taken;
}
static void table_unlock(bool taken) { tsk_smphr_give_for_task(TSK_PROC_MNGR_SMPHR, taken); }

// ---- the loader ----

static void loader_halt(uint32_t idx) {
  char text[64];
  snprintf(text, sizeof text, "Process %i software error.\nReload software\r", static_cast<int>(idx));
  hwm_halt_msg(text);
}

extern "C" void tsk_proc_loader_main(void) {
  uint32_t s = tsk_lock();
  uint32_t idx = g_posted;
  g_loader_result = ERR_BUSY;
  tsk_unlock(s);
  const tsk_hdr_type* hdr = idx < NO_INDEX ? header_of(idx) : nullptr;
  int32_t result = ERR_BUSY;
  if (hdr && reinterpret_cast<uintptr_t>(hdr) > 60u) {
    tsk_load_hdr(idx, hdr);
    result = ERR_OK;
  } else {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process header missing");
    loader_halt(idx);
  }
  s = tsk_lock();
  g_loader_result = result;
  g_posted = NO_INDEX;
  tsk_unlock(s);
}

// Hands an index to the loader task and waits until it has loaded it.
static int32_t load_via_loader(uint32_t idx) {
  uint32_t s = tsk_lock();
  g_posted = idx;
  bool ready = tsk_tcb[LOADER_TASK].state == TSK_ST_CREATED;
  if (ready) tsk_evnt_send(tsk_running(), LOADER_TASK, TSK_EVNT_START, false);
  tsk_unlock(s);
  if (!ready) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process loader not waiting");
    g_posted = NO_INDEX;
    return ERR_BUSY;
  }
  for (int i = 0; i < 6000 && __atomic_load_n(&g_posted, __ATOMIC_ACQUIRE) == idx; ++i) TSK_pvg_suspend(10);
  {
    krnl_mode km;
    TSK_pvg_restart(LOADER_TASK, 0);
  }
  return g_loader_result;
}

// ---- creating ----


extern "C" int32_t TSK_pvg_create_process(const char* image, uint32_t flags, uint32_t* out) {
  int32_t idx = index_of_image(image);
  if (idx < 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "unknown process image");
    return ERR_INVAL;
  }
  bool taken = table_lock();
  tsk_proc_rec_type& p = tsk_proc[idx];
  if (p.status != TSK_PROC_NEVER && p.status != TSK_PROC_CLEANED) {
    UTL_rpt_err(SRC, __LINE__, 0, "process already loaded");
  } else {
    uint32_t was = p.status;
    int32_t r = load_via_loader(static_cast<uint32_t>(idx));
    if (r != ERR_OK) {
      if (was == TSK_PROC_LOADED) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process loader failed");
      table_unlock(taken);
      return r;
    }
    p.start_ms = tsk_ms_counter;
    if (!(flags & 1)) TSK_pvg_send_evnt(p.hdr.main_tsk, TSK_EVNT_START);
  }
  uint32_t pair[2] = {static_cast<uint32_t>(idx), p.hdr.main_tsk};
  int32_t result = mem_copy_to_user(out, pair, sizeof pair) == 0 ? ERR_OK : ERR_FAULT;
  table_unlock(taken);
  return result;
}

// ---- clean-up ----

static void cleanup(uint32_t idx) {
  krnl_mode km;
  tsk_proc_rec_type& p = tsk_proc[idx];
  // A held clean-up leaves the ended process as it is: its files, sockets and areas stay, and it
  // is not restarted.
  if (p.cleanup_hold) {
    UTL_rpt_err(SRC, __LINE__, 0, "process clean-up held");
    return;
  }
  uint32_t prev_start = p.start_ms;
  p.restarts++;
  p.start_ms = tsk_ms_counter;
  fil_close_proc_files(idx);
  iop_net_proc_end(idx);
  mem_vma_close_proc(idx);
  {
    char path[96];
    snprintf(path, sizeof path, "%s\\%s", "/mnt/sys_nand0/sys_files.tkz", image_name(idx));
    fil_krnl_delete(path);
  }
  if (p.status != TSK_PROC_RESTART) {
    p.status = TSK_PROC_CLEANED;
    return;
  }
  if (load_via_loader(idx) != ERR_OK) return;
  uint32_t main = p.hdr.main_tsk;
  if (main >= static_cast<uint32_t>(TSK_TSK_CNT)) return;
  uint32_t s = tsk_lock();
  if (tsk_ms_counter - prev_start > RESTART_SPACING_MS - 1)
    tsk_evnt_send(tsk_running(), main, TSK_EVNT_START, false);
  else
    tsk_timr_schedule_for(&tsk_tcb[main], TSK_EVNT_START, RESTART_DELAY_MS);
  tsk_unlock(s);
}

// ---- killing ----

static uint32_t main_class(const tsk_proc_rec_type& p) {
  uint32_t m = p.hdr.main_tsk;
  return tsk_has_desc(m) ? tsk_desc_tbl[m].cls : 0;
}

static void signal_tasks(const tsk_proc_rec_type& p) {
  for (uint32_t i = 0; i < tsk_proc_task_count(p); ++i) {
    int32_t id = p.ids[i];
    if (id >= 0 && id < TSK_TSK_CNT) tsk_signal_send(&tsk_tcb[id], SIG_KILL, nullptr);
  }
}

// Waits (bounded) for every task of the process but the caller to end.
static void wait_for_tasks(const tsk_proc_rec_type& p, bool own) {
  tsk_tcb_type* c = tsk_running();
  if (!tsk_caller_is_task()) return;
  uint32_t saved_sig = c->sig_code;
  const char* saved_text = c->sig_text;
  c->sig_code = 0;
  for (uint32_t i = 0; i < tsk_proc_task_count(p); ++i) {
    int32_t id = p.ids[i];
    if (id < 0 || id >= TSK_TSK_CNT || &tsk_tcb[id] == c) continue;
    tsk_tcb_type* t = &tsk_tcb[id];
    for (uint32_t n = 0; n < KILL_WAITS && t->desc && t->state != TSK_ST_DORMANT; ++n) {
      tsk_block(c, &t->q_end, TSK_ST_TSK_END, KILL_WAIT_MS);
      if (own) break;
    }
  }
  if (!c->sig_code) {
    c->sig_code = saved_sig;
    c->sig_text = saved_text;
  }
}

extern "C" int32_t TSK_pvg_kill_process(uint32_t idx, uint32_t restart, int32_t err, const void* rec) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  uint32_t own = static_cast<uint32_t>(caller_proc());
  if (idx == NO_INDEX) idx = own;
  bool refused = idx > NO_INDEX || (idx == 0 && own != 0) ||
                 (c && c->desc && tsk_proc[idx].status != TSK_PROC_NEVER && main_class(tsk_proc[idx]) < c->desc->cls);
  tsk_unlock(s);
  if (refused) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "kill out of range or of a more privileged class");
    return ERR_INVAL;
  }
  HWM_err_rprt_type copy;
  if (rec && mem_copy_from_user(&copy, rec, sizeof copy) != 0) return ERR_FAULT;
  if (idx == 0) {
    // The kernel itself cannot be ended and restarted: its record goes to the error log's
    // fatal report, which logs it and stops the unit.
    hwm_fatal_halt(err, rec ? &copy : nullptr);
    return ERR_OK;
  }
  if (err != 0 && rec) HWM_pvg_log_err(&copy);
  // A process that was never loaded has nothing to kill. Answering before semaphore 93 keeps the
  // loader's own report about a missing header from waiting on the creator that holds it.
  if (tsk_proc[idx].status == TSK_PROC_NEVER) return ERR_DONT_EXISTS;
  bool taken = table_lock();
  tsk_proc_rec_type& p = tsk_proc[idx];
  int32_t result = ERR_OK;
  if (p.status == TSK_PROC_NEVER) {
    result = ERR_DONT_EXISTS;
  } else if (p.status != TSK_PROC_CLEANED) {
    s = tsk_lock();
    p.status = (restart & 1) ? TSK_PROC_RESTART : TSK_PROC_KILLED;
    signal_tasks(p);
    wait_for_tasks(p, idx == own);
    bool done = p.live == 0;
    tsk_unlock(s);
    if (idx != own) {
      if (done)
        cleanup(idx);
      else
        UTL_rpt_err(SRC, __LINE__, 0, "killed process has live tasks");
    }
  }
  table_unlock(taken);
  return result;
}

// ---- status ----

extern "C" uint32_t TSK_pvg_proc_status(uint32_t idx) {
  if (idx >= TSK_PROC_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, "process index out of range");
    return 0;
  }
  // Asked from any thread (a task, the host) while the loader changes it under the lock.
  uint32_t s = tsk_lock();
  uint32_t status = tsk_proc[idx].status;
  tsk_unlock(s);
  return status;
}

extern "C" void TSK_pvg_set_proc_status(uint32_t value) {
  uint32_t s = tsk_lock();
  int32_t p = caller_proc();
  tsk_proc[p].status = value;
  tsk_unlock(s);
}

// ---- the process manager task ----

static const uint32_t STANDARD_PROCS[] = {1, 27, 20, 18, 8, 11, 12, 26, 29};
static_assert(sizeof STANDARD_PROCS / sizeof STANDARD_PROCS[0] == 9, "g_std_pairs holds the standard processes");
enum : uint32_t { DEMO_PROC = 22 };
static uint32_t g_std_pairs[9][2];

static void cleanup_ended() {
  bool taken = table_lock();
  for (uint32_t i = 1; i < TSK_PROC_CNT; ++i) {
    tsk_proc_rec_type& p = tsk_proc[i];
    if (p.live == 0 && (p.status == TSK_PROC_KILLED || p.status == TSK_PROC_RESTART)) cleanup(i);
  }
  table_unlock(taken);
}

// ---- the display restart on a unit-model change ----

enum : uint32_t { UNIT_MODEL_REG = 0, MODEL_WIDE = 29, UNIT_BITS_PFD = 0x23 };
static std::atomic<int32_t> g_dspl_restart{-1};   // the mode asked by task 0, -1 none

void tsk_proc_dspl_restart_ask(uint32_t mode) {
  g_dspl_restart.store(static_cast<int32_t>(mode));
  TSK_pvg_send_evnt(PROC_MNGR_TASK, TSK_EVNT_DSPL_RESTART);
}

bool tsk_unit_model_watch(int32_t* last) {
  int32_t model = HWM_pvg_read_reg(UNIT_MODEL_REG);
  bool changed = *last >= 0 && model != *last;
  *last = model;
  if (changed) tsk_proc_dspl_restart_ask(model == static_cast<int32_t>(MODEL_WIDE) ? 2 : 0);
  return changed;
}

static void create_by_index(uint32_t idx, uint32_t* pair) {
  uint32_t unused[2];
  TSK_pvg_create_process(image_name(idx), 0, pair ? pair : unused);
}

void tsk_proc_dspl_restart(uint32_t mode) {
  uint8_t state = sysvar_u8(SYS_VAR_STATE, 0);
  uint8_t sys_mode = sysvar_u8(SYS_VAR_MODE, SYS_NORMAL);
  if (state == 0 || (sys_mode != SYS_NORMAL && sys_mode != SYS_SIMULATOR)) return;
  for (uint32_t idx : {10u, 1u, 2u, 7u, 4u, 13u}) TSK_pvg_kill_process(idx, 0, 0, nullptr);
  cleanup_ended();
  sys_var_set_engn_on(static_cast<uint8_t>(mode));
  uint32_t unit = 0;
  SYS_pvg_var_ctrl(SYS_VAR_THIS_LRU, &unit);
  bool pfd_unit = (unit & UNIT_BITS_PFD) != 0;
  create_by_index(1, g_std_pairs[0]);
  create_by_index(13, nullptr);
  create_by_index(7, nullptr);
  if (!pfd_unit && state != 1) create_by_index(2, nullptr);
  if (!pfd_unit || state == 1) create_by_index(4, nullptr);
  if (pfd_unit || state == 1) create_by_index(10, nullptr);
}

uint32_t tsk_proc_start_list(uint8_t sys_mode, uint32_t* idx, uint32_t cap) {
  uint32_t n = 0;
  for (uint32_t p : STANDARD_PROCS)
    if (n < cap) idx[n++] = p;
  // The simulation I/O process stands in for the aircraft's equipment: the simulator mode only.
  if (sys_mode == SYS_SIMULATOR && n < cap) idx[n++] = DEMO_PROC;
  return n;
}

extern "C" void tsk_proc_mngr_main(void) {
  uint32_t s = tsk_lock();
  g_posted = NO_INDEX;
  g_loader_result = -1;
  tsk_unlock(s);
  memset(g_std_pairs, 0xFF, sizeof g_std_pairs);
  FIL_vfs_open("/mnt/sys_nand0/sys_files.tkz", 0, 0);
  uint32_t list[TSK_PROC_START_MAX];
  uint32_t n = tsk_proc_start_list(sysvar_u8(SYS_VAR_MODE, 1), list, TSK_PROC_START_MAX);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t pair[2];
    TSK_pvg_create_process(image_name(list[i]), 0, i < 9 ? g_std_pairs[i] : pair);
  }
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (bits & TSK_EVNT_PROC_DONE) cleanup_ended();
    if (bits & TSK_EVNT_DSPL_RESTART) {
      int32_t mode = g_dspl_restart.exchange(-1);
      if (mode >= 0) tsk_proc_dspl_restart(static_cast<uint32_t>(mode));
    }
  }
}
