// The terrain-awareness process's header: process 23 "PRX TAWS APP" with its one task 39
// "PRX_taws_main", 12-byte messages 64 deep and the one-second period.
#include "prx_taws.h"

namespace {

enum : uint32_t {
  DATA_ADDR = 0x61800000u,
  DATA_SIZE = 0x4000,
  STK_SIZE = 16384,
  Q_DEPTH = 64,
  PRIO = 40,
  PRIO_LIMIT = 60,
  CPU_SHARE = 500,
  LONGEST_RUN = 5000,
  WINDOW_MS = 1000,
  CLS = 2,
  SENDER_ALLOWANCE = 2,
  SENDERS = 53,
};

// Built at compile time as one table, giving the same allowance of 2 to 53 senders.
constexpr auto QUOTAS = tsk_usr_quotas_for_all<SENDERS>(SENDER_ALLOWANCE);

// Starts from a zeroed descriptor, so a field not set below stays zero. The stack is left to the
// system to allocate, while the data area has a fixed address.
tsk_desc_type desc() {
  tsk_desc_type d{};
  d.entry = prx_taws_task_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  d.msg_size = PRX_TAWS_MSG_SIZE;
  d.q_depth = Q_DEPTH;
  d.quotas = QUOTAS.q;
  d.quota_cnt = SENDERS;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.period = PRX_TAWS_PERIOD_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "PRX_taws_main";
  return d;
}

// TASK_IDS and DESCS go together by position, and the header states their length as a literal 1;
// another task needs an entry in both and a new count.
const int32_t TASK_IDS[] = {PRX_TAWS_TASK_ID};
const tsk_desc_type DESCS[] = {desc()};

}  // namespace

extern "C" {
const tsk_hdr_type tsk_prx_taws_hdr = {TSK_HDR_MAGIC, PRX_TAWS_PROC, 1, PRX_TAWS_TASK_ID, TASK_IDS, DESCS, "8.20au",
                                       "417-K4853-6A", "PRX TAWS APP"};
}
