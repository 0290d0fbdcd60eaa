// The navigation radio frequency bar's process header: process 6 "KVR NAV_BAR APP" with its one
// task, the bar (task 10 "CDP_nav_bar"), which runs the display framework's task loop with a
// periodic event every 500 ms; and the bar's build constants.
#include "cdp_nav_bar.h"
#include "tsk_usr.h"

enum : uint32_t {
  NAV_BAR_STK_SIZE = 4096,
  NAV_BAR_DATA = 0x60300000u,
  NAV_BAR_DATA_SIZE = 4096,
  NAV_BAR_QUEUE_DEPTH = 64,
  NAV_BAR_PRIO = 30,
  NAV_BAR_OVR_PRIO = 60,
  NAV_BAR_POOL = 64 * 1024,
  CLS_DISPLAY = 4,
};

// Senders: the bar itself, the key and knob input task, the display manager, and the pages that
// enter standby frequencies (configuration, flight and multi-function displays).
static const tsk_quota_type NAV_BAR_QUOTAS[] = {
    {static_cast<int32_t>(NAV_BAR_TASK), 32, {}}, {7, 16, {}}, {8, 8, {}}, {3, 8, {}}, {9, 8, {}}, {14, 8, {}},
};

static tsk_desc_type nav_bar_desc() {
  tsk_desc_type d{};
  d.entry = cdp_nav_bar_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = NAV_BAR_STK_SIZE;
  d.data_addr = NAV_BAR_DATA;
  d.data_size = NAV_BAR_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = NAV_BAR_QUEUE_DEPTH;
  d.quotas = NAV_BAR_QUOTAS;
  d.quota_cnt = sizeof NAV_BAR_QUOTAS / sizeof NAV_BAR_QUOTAS[0];
  d.prio = NAV_BAR_PRIO;
  d.ovr_prio = NAV_BAR_OVR_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = NAV_BAR_TICK_MS;
  d.cls = CLS_DISPLAY;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_nav_bar";
  return d;
}

static const int32_t NAV_BAR_TASK_IDS[] = {NAV_BAR_TASK};
static const tsk_desc_type NAV_BAR_DESCS[] = {nav_bar_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_nav_bar_hdr;
const tsk_hdr_type tsk_cdp_nav_bar_hdr = {TSK_HDR_MAGIC,  NAV_BAR_PROC,  1,        NAV_BAR_TASK,    NAV_BAR_TASK_IDS,
                                          NAV_BAR_DESCS, "8.20au",      "417-K4853-6A", "KVR NAV_BAR APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_nav_bar_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {NAV_BAR_TASK, static_cast<int16_t>(CDP_BAR_H), static_cast<int16_t>(CDP_BAR_W),
                                       NAV_BAR_TICK_MS, 0, NAV_BAR_POOL, cdp_main_dflt_mem_addr(NAV_BAR_TASK)};
}
