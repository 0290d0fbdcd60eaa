// The configuration application's process header: process 15 "KVR CONFIG APP" with its one
// task, the display task (task 3), which runs the display framework's task loop every 66 ms;
// and the application's build constants (a 1024 x 768 page area, a 76801-byte pool).
#include "cdp_main.h"
#include "cfgdisp.h"
#include "tsk_usr.h"

enum : uint32_t {
  CFG_STK_SIZE = 4096,
  CFG_DATA = 0x60100000u,
  CFG_DATA_SIZE = 8192,
  CFG_QUEUE_DEPTH = 64,
  CFG_PRIO = 0x17,
  CFG_OVR_PRIO = 0x4D,
  CFG_CPU_SHARE = 4000,
  CFG_LONGEST_RUN = 5000,
  CFG_PHASE = 10,
  CFG_WINDOW = 66,
  CLS_CFG = 8,
};

// Senders and their allowances: the input task, the display manager's tasks, the softkey bar and
// the display itself.
static const tsk_quota_type CFG_QUOTAS[] = {
    {4, 3, {}}, {7, 10, {}}, {9, 4, {}}, {8, 3, {}}, {11, 3, {}}, {static_cast<int32_t>(CFG_TASK), 25, {}},
};

static tsk_desc_type cfg_desc() {
  tsk_desc_type d{};
  d.entry = cdp_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = CFG_STK_SIZE;
  d.data_addr = CFG_DATA;
  d.data_size = CFG_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = CFG_QUEUE_DEPTH;
  d.quotas = CFG_QUOTAS;
  d.quota_cnt = sizeof CFG_QUOTAS / sizeof CFG_QUOTAS[0];
  d.prio = CFG_PRIO;
  d.ovr_prio = CFG_OVR_PRIO;
  d.cpu_share = CFG_CPU_SHARE;
  d.longest_run = CFG_LONGEST_RUN;
  d.phase = CFG_PHASE;
  d.period = CFG_TICK_MS;
  d.window = CFG_WINDOW;
  d.cls = CLS_CFG;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_config";
  return d;
}

static const int32_t CFG_TASK_IDS[] = {CFG_TASK};
static const tsk_desc_type CFG_DESCS[] = {cfg_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_config_hdr;
const tsk_hdr_type tsk_cdp_config_hdr = {TSK_HDR_MAGIC, CFG_PROC,     1,           CFG_TASK,        CFG_TASK_IDS,
                                         CFG_DESCS,     "8.20au",     "417-K4853-6A", "KVR CONFIG APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_config_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {CFG_TASK, static_cast<int16_t>(CFG_PAGE_H), static_cast<int16_t>(CFG_PAGE_W),
                                       CFG_TICK_MS, 1, CFG_POOL, cdp_main_dflt_mem_addr(CFG_TASK), 1};
}
