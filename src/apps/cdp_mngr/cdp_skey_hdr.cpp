// The softkey bar's process header: process 3 "KVR SKEY APP" with its one task, the bar
// (task 11 "CDP_skey"), which runs the display framework's task loop.
#include "cdp_main.h"
#include "cdp_mngr_sftky.h"
#include "tsk_usr.h"

enum : uint32_t {
  SKEY_STK_SIZE = 4096,
  SKEY_DATA = 0x60300000u,
  SKEY_DATA_SIZE = 4096,
  SKEY_PRIO = 10,
  SKEY_OVR_PRIO = 60,
  SKEY_SHARE = 100,   // of 10000, in a window of one tick
  // The knob actions write the baro settings and the key and knob buffers, which only the
  // system's own class writes, and the altitude correction of the baro setting (a system
  // variable of the same class).
  CLS_SYSTEM = 2,
};

// Senders: the bar itself (its queued draws and updates), the key and knob input task (key
// messages and the router's knob copies), the display manager (phase and re-initialise
// messages) and the owner pages that send the bar: configuration, test code, test display, the
// flight display and the multi-function display.
static const tsk_quota_type SKEY_QUOTAS[] = {
    {static_cast<int32_t>(CDP_SKEY_TASK_ID), 32, {}}, {7, 16, {}}, {8, 8, {}}, {3, 8, {}},
    {16, 8, {}}, {15, 8, {}}, {14, 8, {}}, {9, 8, {}},
};

extern "C" void cdp_skey_main(void) { cdp_main_task(); }

static tsk_desc_type skey_desc() {
  tsk_desc_type d{};
  d.entry = cdp_skey_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = SKEY_STK_SIZE;
  d.data_addr = SKEY_DATA;
  d.data_size = SKEY_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = CDP_SKEY_QUEUE_DEPTH;
  d.quotas = SKEY_QUOTAS;
  d.quota_cnt = sizeof SKEY_QUOTAS / sizeof SKEY_QUOTAS[0];
  d.prio = SKEY_PRIO;
  d.ovr_prio = SKEY_OVR_PRIO;
  d.cpu_share = SKEY_SHARE;
  d.longest_run = -1;
  d.period = CDP_SKEY_TICK_MS;
  d.window = CDP_SKEY_TICK_MS;
  d.cls = CLS_SYSTEM;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_skey";
  return d;
}

static const int32_t SKEY_TASK_IDS[] = {CDP_SKEY_TASK_ID};
static const tsk_desc_type SKEY_DESCS[] = {skey_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_skey_hdr;
const tsk_hdr_type tsk_cdp_skey_hdr = {TSK_HDR_MAGIC, CDP_SKEY_PROC, 1,        CDP_SKEY_TASK_ID, SKEY_TASK_IDS,
                                       SKEY_DESCS,    "8.20au",      "417-K4853-6A", "KVR SKEY APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_skey_hdr;
}
