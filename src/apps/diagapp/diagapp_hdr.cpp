// The diagnostics task's process header: process 24 "KVR DIAG APP" with its display task
// (task 4 "CDP_diag", the frame exchange every 333 ms) and its script task (task 41
// "SCR_main", every 100 ms); and the display task's build constants.
#include "cdp_main.h"
#include "diagapp.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  DIAG_STK_SIZE = 4096,
  DIAG_DATA = 0x60300000u,
  DIAG_DATA_SIZE = 16 * 1024,
  DIAG_QUEUE_DEPTH = 64,
  DIAG_POOL = 64 * 1024,
  DIAG_CAPS = 0x3FF,
  DIAG_PHASE_MS = 10,
  CLS_DISPLAY = 4,
};

// Senders: the key and knob input, the display manager, the displays' applications.
const tsk_quota_type DIAG_QUOTAS[] = {{7, 10, {}}, {8, 3, {}}, {11, 3, {}}, {4, 25, {}}, {3, 10, {}}, {9, 10, {}}};

tsk_desc_type task_desc(tsk_entry_type entry, const char* name, uint8_t prio, uint8_t ovr_prio, uint32_t share,
                        int32_t longest_run, uint32_t period) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = DIAG_STK_SIZE;
  d.data_addr = DIAG_DATA;
  d.data_size = DIAG_DATA_SIZE;
  d.prio = prio;
  d.ovr_prio = ovr_prio;
  d.cpu_share = share;
  d.longest_run = longest_run;
  d.phase = DIAG_PHASE_MS;
  d.period = period;
  d.window = period;
  d.cls = CLS_DISPLAY;
  d.svc_mask = DIAG_CAPS;
  d.name = name;
  return d;
}

tsk_desc_type display_desc() {
  tsk_desc_type d = task_desc(cdp_diag_main, "CDP_diag", 50, 93, 500, 20000, DIAG_TICK_MS);
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = DIAG_QUEUE_DEPTH;
  d.quotas = DIAG_QUOTAS;
  d.quota_cnt = sizeof DIAG_QUOTAS / sizeof DIAG_QUOTAS[0];
  return d;
}

const int32_t DIAG_TASK_IDS[] = {DIAG_TASK, DIAG_SCR_TASK};
const tsk_desc_type DIAG_DESCS[] = {display_desc(),
                                    task_desc(scr_diag_main, "SCR_main", 51, 103, 200, 360000, DIAG_SCR_TICK_MS)};

}  // namespace

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_diag_hdr;
const tsk_hdr_type tsk_diag_hdr = {TSK_HDR_MAGIC, DIAG_PROC,  2,        DIAG_TASK,      DIAG_TASK_IDS,
                                   DIAG_DESCS,    "8.20au",   "417-K4853-6A", "KVR DIAG APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_diag_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {DIAG_TASK, static_cast<int16_t>(DIAG_SCREEN_H),
                                       static_cast<int16_t>(DIAG_SCREEN_W), DIAG_TICK_MS, 0, DIAG_POOL,
                                       cdp_main_dflt_mem_addr(DIAG_TASK)};
}
