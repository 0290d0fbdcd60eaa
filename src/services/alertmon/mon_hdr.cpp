// The monitor process's header: process 29 with its one task 32 "MON MAIN", ticked every 25 ms.
#include "alertmon.h"
#include "tsk_usr.h"

namespace {

// Builds the constant header that describes the monitor process and its one task to the kernel.
// desc() fills the task's descriptor, and tsk_mon_hdr points to the id and descriptor arrays,
// whose entries must stay in the same order.
enum : uint32_t {
  DATA_ADDR = 0x61200000u,
  DATA_SIZE = 0x4000,
  STK_SIZE = 16384,
  MSG_SIZE = 68,
  Q_DEPTH = 16,
  PRIO = 40,
  PRIO_LIMIT = 60,
  CPU_SHARE = 500,
  LONGEST_RUN = 3000,
  WINDOW_MS = 1000,
  CLS = 2,
};

tsk_desc_type desc() {
  // Value initialisation leaves the fields not assigned below at zero.
  tsk_desc_type d{};
  d.entry = mon_task_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  d.msg_size = MSG_SIZE;
  d.q_depth = Q_DEPTH;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.period = MON_TICK_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "MON MAIN";
  return d;
}

const int32_t TASK_IDS[] = {MON_TASK};
const tsk_desc_type DESCS[] = {desc()};

}  // namespace

extern "C" {
const tsk_hdr_type tsk_mon_hdr = {TSK_HDR_MAGIC, MON_PROC, 1, MON_TASK, TASK_IDS, DESCS, "8.20au", "417-K4853-6A",
                                  "KVR MON APP"};
}
