// The piston engine indication application's process header: process 4 "KVR EIS D APP" with its
// one task, the display task 5 "CDP_eis D", which runs the display framework's task loop every
// 125 ms; and the application's build constants (the largest window, 279 x 742).
#include "engdisp_p.h"
#include "tsk_usr.h"

enum : uint32_t {
  EIS_STK_SIZE = 0x1000,
  EIS_DATA = 0x60200000u,
  EIS_DATA_SIZE = 0x1000,
  EIS_QUEUE_DEPTH = 64,
  EIS_PRIO = 30,
  EIS_OVR_PRIO = 60,
  CLS_DISPLAY = 4,
  EIS_SVC_MASK = 0x3FF,
};

// Senders and their allowances: the page itself, the configuration application, the key task,
// the display manager, the multi-function and primary displays that own the engine softkeys, and
// the I/O processes.
static const tsk_quota_type EIS_QUOTAS[] = {
    {static_cast<int32_t>(EIS_TASK), 25, {}}, {3, 5, {}}, {7, 10, {}}, {8, 3, {}}, {9, 10, {}}, {14, 10, {}},
    {27, 5, {}}, {28, 5, {}},
};

static tsk_desc_type eis_desc() {
  tsk_desc_type d{};
  d.entry = cdp_eis_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = EIS_STK_SIZE;
  d.data_addr = EIS_DATA;
  d.data_size = EIS_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = EIS_QUEUE_DEPTH;
  d.quotas = EIS_QUOTAS;
  d.quota_cnt = sizeof EIS_QUOTAS / sizeof EIS_QUOTAS[0];
  d.prio = EIS_PRIO;
  d.ovr_prio = EIS_OVR_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.phase = EIS_TICK_MS;
  d.period = EIS_TICK_MS;
  d.cls = CLS_DISPLAY;
  d.svc_mask = EIS_SVC_MASK;
  d.name = "CDP_eis D";
  return d;
}

static const int32_t EIS_TASK_IDS[] = {EIS_TASK};
static const tsk_desc_type EIS_DESCS[] = {eis_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_eis_d_hdr;
const tsk_hdr_type tsk_cdp_eis_d_hdr = {TSK_HDR_MAGIC, EIS_PROC,  1,        EIS_TASK,       EIS_TASK_IDS,
                                        EIS_DESCS,     "8.20au", "417-K4854-6A", "KVR EIS D APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_eis_d_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {EIS_TASK,    static_cast<int16_t>(EIS_WND_H_MAX), static_cast<int16_t>(EIS_WND_W_MAX),
                                       EIS_TICK_MS, 1, EIS_POOL, cdp_main_dflt_mem_addr(EIS_TASK), 0, 0};
}
