// The auxiliary display application's process header: process 17 "KVR AFD APP" with its one
// task, the display task 1 "CDP_afd", which runs the display framework's task loop every 125 ms;
// and the application's build constants (one 306 x 222 page window).
#include "auxdisp.h"
#include "tsk_usr.h"

enum : uint32_t {
  AFD_STK_SIZE = 4096,
  AFD_DATA = 0x60000000u,
  AFD_DATA_SIZE = 8192,
  AFD_QUEUE_DEPTH = 64,
  AFD_PRIO = 30,
  AFD_OVR_PRIO = 60,
  CLS_DISPLAY = 4,
};

// Senders and their allowances: the application itself, the key task, the display manager and
// the tasks that open its windows or tell it of alerts.
static const tsk_quota_type AFD_QUOTAS[] = {
    {1, 25, {}}, {7, 10, {}}, {9, 5, {}}, {8, 3, {}}, {14, 3, {}}, {11, 3, {}}, {27, 5, {}},
};

static tsk_desc_type afd_desc() {
  tsk_desc_type d{};
  d.entry = cdp_afd_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = AFD_STK_SIZE;
  d.data_addr = AFD_DATA;
  d.data_size = AFD_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = AFD_QUEUE_DEPTH;
  d.quotas = AFD_QUOTAS;
  d.quota_cnt = sizeof AFD_QUOTAS / sizeof AFD_QUOTAS[0];
  d.prio = AFD_PRIO;
  d.ovr_prio = AFD_OVR_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = AFD_TICK_MS;
  d.cls = CLS_DISPLAY;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_afd";
  return d;
}

static const int32_t AFD_TASK_IDS[] = {AFD_TASK};
static const tsk_desc_type AFD_DESCS[] = {afd_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_afd_hdr;
const tsk_hdr_type tsk_cdp_afd_hdr = {TSK_HDR_MAGIC, AFD_PROC, 1,        AFD_TASK,      AFD_TASK_IDS,
                                      AFD_DESCS,     "8.20au", "417-K4853-6A", "KVR AFD APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_afd_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {AFD_TASK, static_cast<int16_t>(AFD_WND_H), static_cast<int16_t>(AFD_WND_W),
                                       AFD_TICK_MS, 1, AFD_POOL, cdp_main_dflt_mem_addr(AFD_TASK), 1};
}
