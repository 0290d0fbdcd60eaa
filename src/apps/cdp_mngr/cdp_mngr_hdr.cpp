// The display manager's process header: process 1 "KVR MNGR APP" with the manager (task 8, the
// main task) and the key and knob input task (task 7).
#include "cdp_mngr.h"
#include "cdp_mngr_input.h"
#include "tsk_usr.h"

enum : uint32_t {
  STK_SIZE = 4096,
  DATA_SIZE = 4096,
  MNGR_DATA = 0x60100000u,
  IO_DATA = 0x60180000u,
  IO_MSG_SIZE = 10,
  IO_Q_DEPTH = 32,
  MNGR_SHARE = 500,
  IO_SHARE = 100,
  CLS_SYSTEM = 2,   // writes the system variables that the normal mode keeps for the system
};

// The input task's senders: I/O process B hands it the remote controllers' keys and knobs (a
// sender without a quota could queue nothing).
static const tsk_quota_type IO_QUOTAS[] = {{26, 16, {}}};

static tsk_desc_type desc(tsk_entry_type entry, uint32_t data, uint32_t msg_size, uint32_t depth, uint8_t prio,
                          uint32_t share, uint32_t period, const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = data;
  d.data_size = DATA_SIZE;
  d.msg_size = msg_size;
  d.q_depth = depth;
  d.prio = prio;
  d.ovr_prio = 60;
  d.cpu_share = share;
  d.longest_run = -1;
  d.period = period;
  d.window = period;
  d.cls = CLS_SYSTEM;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

static const int32_t MNGR_TASK_IDS[] = {CDP_MNGR_TASK, CDP_IO_TASK};
static tsk_desc_type io_desc() {
  tsk_desc_type d = desc(cdp_io_main, IO_DATA, IO_MSG_SIZE, IO_Q_DEPTH, 8, IO_SHARE, CDP_IO_PERIOD_MS, "CDP IO");
  d.quotas = IO_QUOTAS;
  d.quota_cnt = sizeof IO_QUOTAS / sizeof IO_QUOTAS[0];
  return d;
}

static const tsk_desc_type MNGR_DESCS[] = {
    desc(cdp_mngr_main, MNGR_DATA, 0, 0, 12, MNGR_SHARE, CDP_MNGR_PERIOD_MS, "CDP MNGR"),
    io_desc(),
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_mngr_hdr;
const tsk_hdr_type tsk_cdp_mngr_hdr = {TSK_HDR_MAGIC, CDP_MNGR_PROC,   2,        CDP_MNGR_TASK, MNGR_TASK_IDS,
                                       MNGR_DESCS,    "8.20au", "417-K4853-6A", "KVR MNGR APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_mngr_hdr;
}
