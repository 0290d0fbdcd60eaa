// The 3D terrain process's header: process 19 with its one task 31 "M3D_main", 36-byte requests eight
// deep and the 100-ms period.
#include "m3d.h"

namespace {

enum : uint32_t {
  DATA_ADDR = 0x61A00000u,
  DATA_SIZE = 0x40000,
  STK_SIZE = 16384,
  Q_DEPTH = M3D_Q_DEPTH,
  PRIO = 42,
  PRIO_LIMIT = 60,
  CPU_SHARE = 500,
  LONGEST_RUN = 5000,
  WINDOW_MS = 1000,
  CLS = 2,
  SENDER_ALLOWANCE = 2,
  SENDERS = 53,
};

// The table holds an allowance of 2 for each of 53 senders. SENDERS sizes it and is also the
// quota_cnt in the descriptor, so the two must change together.
constexpr auto QUOTAS = tsk_usr_quotas_for_all<SENDERS>(SENDER_ALLOWANCE);

// Value-initialised first, so a field not set here holds its default rather than stray memory.
tsk_desc_type desc() {
  tsk_desc_type d{};
  d.entry = m3d_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  d.msg_size = M3D_MSG_SIZE;
  d.q_depth = Q_DEPTH;
  d.quotas = QUOTAS.q;
  d.quota_cnt = SENDERS;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.period = M3D_PERIOD_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "M3D_main";
  return d;
}

// Both arrays hold one entry, matching the count of 1 in the header below; a second task needs an
// entry in each.
const int32_t TASK_IDS[] = {M3D_TASK};
const tsk_desc_type DESCS[] = {desc()};

}  // namespace

extern "C" {
const tsk_hdr_type tsk_m3d_hdr = {TSK_HDR_MAGIC, M3D_PROC, 1, M3D_TASK, TASK_IDS, DESCS, "8.20au", "417-K4853-6A",
                                  "M3D APP"};
}
