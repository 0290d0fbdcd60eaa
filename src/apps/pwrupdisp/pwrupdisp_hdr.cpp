// The power-up page application's process header: process 9 "KVR PWRP APP" with its one task,
// the display task 13 "CDP_pwrp", which runs the display framework's task loop every 40 ms; and
// the application's build constants (a 1024 x 768 page area).
#include "cdp_main.h"
#include "pwrupdisp.h"
#include "tsk_usr.h"

enum : uint32_t {
  PWRP_STK_SIZE = 4096,
  PWRP_DATA = 0x60200000u,
  PWRP_DATA_SIZE = 4096,
  PWRP_QUEUE_DEPTH = 32,
  PWRP_PRIO = 20,
  PWRP_OVR_PRIO = 60,
  CLS_PWRP = 4,
};

// Senders and their allowances: the key and knob input task, the display manager and the page
// itself (its own queued updates and key messages).
static const tsk_quota_type PWRP_QUOTAS[] = {
    {7, 16, {}}, {8, 8, {}}, {static_cast<int32_t>(PWRP_TASK), 16, {}}};

static tsk_desc_type pwrp_desc() {
  tsk_desc_type d{};
  d.entry = cdp_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = PWRP_STK_SIZE;
  d.data_addr = PWRP_DATA;
  d.data_size = PWRP_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = PWRP_QUEUE_DEPTH;
  d.quotas = PWRP_QUOTAS;
  d.quota_cnt = sizeof PWRP_QUOTAS / sizeof PWRP_QUOTAS[0];
  d.prio = PWRP_PRIO;
  d.ovr_prio = PWRP_OVR_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = PWRP_TICK_MS;
  d.cls = CLS_PWRP;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_pwrp";
  return d;
}

static const int32_t PWRP_TASK_IDS[] = {PWRP_TASK};
static const tsk_desc_type PWRP_DESCS[] = {pwrp_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_pwrp_hdr;
const tsk_hdr_type tsk_cdp_pwrp_hdr = {TSK_HDR_MAGIC, PWRP_PROC, 1,        PWRP_TASK,     PWRP_TASK_IDS,
                                       PWRP_DESCS,    "8.20au",  "417-K4853-6A", "KVR PWRP APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_pwrp_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {PWRP_TASK, static_cast<int16_t>(PWRP_PAGE_H), static_cast<int16_t>(PWRP_PAGE_W),
                                       PWRP_TICK_MS, 1, PWRP_POOL, cdp_main_dflt_mem_addr(PWRP_TASK), 0};
}
