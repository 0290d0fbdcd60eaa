// The log process's header: process 26 with its one task 45 "LOG main".
#include "logtask.h"
#include "tsk_usr.h"

namespace {

// Builds the constant header that describes the log process and its single task to the kernel,
// with the task's descriptor filled in by desc().
enum : uint32_t {
  DATA_ADDR = 0x61300000u,
  DATA_SIZE = 0x4000,
  STK_SIZE = 16384,
  Q_DEPTH = 64,
  PRIO = 42,
  PRIO_LIMIT = 60,
  CPU_SHARE = 500,
  LONGEST_RUN = 5000,
  WINDOW_MS = 1000,
  CLS = 2,
  SENDER_ALLOWANCE = 2,
  SENDERS = 53,
};

constexpr auto QUOTAS = tsk_usr_quotas_for_all<SENDERS>(SENDER_ALLOWANCE);

tsk_desc_type desc() {
  tsk_desc_type d{};
  d.entry = log_task_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  // The same size as the buffer in drain_queue, which must hold a whole message.
  d.msg_size = LOG_MSG_SIZE;
  d.q_depth = Q_DEPTH;
  d.quotas = QUOTAS.q;
  // Must be the length of the QUOTAS table.
  d.quota_cnt = SENDERS;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.period = LOG_TICK_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "LOG main";
  return d;
}

const int32_t TASK_IDS[] = {LOG_TASK};
// Runs parallel to TASK_IDS; the task count 1 in the header must match both.
const tsk_desc_type DESCS[] = {desc()};

}  // namespace

extern "C" {
const tsk_hdr_type tsk_log_hdr = {TSK_HDR_MAGIC, LOG_PROC, 1, LOG_TASK, TASK_IDS, DESCS, "8.20au", "417-K4853-6A",
                                  "KVR LOG APP"};
}
