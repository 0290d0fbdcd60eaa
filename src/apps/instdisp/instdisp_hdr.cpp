// The inset map application's process header: process 14 "KVR INST APP" with its one task, the
// display task 6 "CDP_inst", which runs the display framework's task loop every 250 ms; and the
// application's build constants (one 306 x 222 page window).
#include "instdisp.h"
#include "tsk_usr.h"

enum : uint32_t {
  INST_STK_SIZE = 4096,
  INST_DATA = 0x60200000u,
  INST_DATA_SIZE = 4096,
  INST_QUEUE_DEPTH = 64,
  INST_PRIO = 30,
  INST_OVR_PRIO = 60,
  CLS_DISPLAY = 4,
};

// Senders and their allowances: the page itself, the key task, the display manager and the tasks
// that notify or answer it.
static const tsk_quota_type INST_QUOTAS[] = {
    {6, 25, {}}, {7, 10, {}}, {9, 3, {}}, {14, 3, {}}, {13, 3, {}}, {27, 5, {}}, {28, 15, {}},
};

static tsk_desc_type inst_desc() {
  tsk_desc_type d{};
  d.entry = cdp_inst_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = INST_STK_SIZE;
  d.data_addr = INST_DATA;
  d.data_size = INST_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = INST_QUEUE_DEPTH;
  d.quotas = INST_QUOTAS;
  d.quota_cnt = sizeof INST_QUOTAS / sizeof INST_QUOTAS[0];
  d.prio = INST_PRIO;
  d.ovr_prio = INST_OVR_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = INST_TICK_MS;
  d.cls = CLS_DISPLAY;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_inst";
  return d;
}

static const int32_t INST_TASK_IDS[] = {INST_TASK};
static const tsk_desc_type INST_DESCS[] = {inst_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_inst_hdr;
const tsk_hdr_type tsk_cdp_inst_hdr = {TSK_HDR_MAGIC, INST_PROC, 1,        INST_TASK,     INST_TASK_IDS,
                                       INST_DESCS,    "8.20au", "417-K4853-6A", "KVR INST APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_inst_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {INST_TASK, static_cast<int16_t>(INST_WND_H), static_cast<int16_t>(INST_WND_W),
                                       INST_TICK_MS, 1, INST_POOL, cdp_main_dflt_mem_addr(INST_TASK), 1};
}
