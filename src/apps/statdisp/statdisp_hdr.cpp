// The status box's process header: process 7 "KVR STS APP" with its one
// task, the status box (task 12 "CDP_sts"), which runs the display framework's task loop with a
// periodic event every 250 ms; and the box's build constants.
#include "statdisp.h"
#include "tsk_usr.h"

enum : uint32_t {
  STS_STK_SIZE = 4096,
  STS_DATA = 0x60300000u,
  STS_DATA_SIZE = 4096,
  STS_QUEUE_DEPTH = 64,
  STS_PRIO = 30,
  STS_OVR_PRIO = 60,
  STS_POOL = 64 * 1024,
  CLS_DISPLAY = 4,
};

// Senders: the box itself, the key and knob input task, the display manager and the displays'
// applications that ask for a redraw.
static const tsk_quota_type STS_QUOTAS[] = {
    {static_cast<int32_t>(STS_TASK), 32, {}}, {7, 16, {}}, {8, 8, {}}, {3, 8, {}}, {9, 8, {}}, {14, 8, {}},
};

static tsk_desc_type sts_desc() {
  tsk_desc_type d{};
  d.entry = cdp_sts_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STS_STK_SIZE;
  d.data_addr = STS_DATA;
  d.data_size = STS_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = STS_QUEUE_DEPTH;
  d.quotas = STS_QUOTAS;
  d.quota_cnt = sizeof STS_QUOTAS / sizeof STS_QUOTAS[0];
  d.prio = STS_PRIO;
  d.ovr_prio = STS_OVR_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = STS_TICK_MS;
  d.cls = CLS_DISPLAY;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_sts";
  return d;
}

static const int32_t STS_TASK_IDS[] = {STS_TASK};
static const tsk_desc_type STS_DESCS[] = {sts_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_sts_hdr;
const tsk_hdr_type tsk_cdp_sts_hdr = {TSK_HDR_MAGIC,  STS_PROC,  1,        STS_TASK,    STS_TASK_IDS,
                                          STS_DESCS, "8.20au",      "417-K4853-6A", "KVR STS APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_sts_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {STS_TASK, static_cast<int16_t>(STS_H), static_cast<int16_t>(STS_W_WIDE),
                                       STS_TICK_MS, 0, STS_POOL, cdp_main_dflt_mem_addr(STS_TASK)};
}
