// The map task process's header: process 13 "MPM APP" with the drawing task 34 "MPM_main", the
// request task 33 "MPM_ctrl" (the main task, which gets the start event) and the proximity task
// 38 "PRX main", each with its data region, queue and the senders allowed to queue to it.
#include "mpm.h"

namespace {

enum : uint32_t {
  STK_SIZE = 4096,
  MAIN_DATA = 0x60E00000u,
  CTRL_DATA = 0x60D80000u,
  PRX_DATA = 0x61000000u,
  MAP_DATA_SIZE = 0x2000,
  PRX_DATA_SIZE = 0x1000,
  LONGEST_RUN = 5000,
  PERIOD_MS = 1000,
  WINDOW_MS = 1000,
  CLS = 8,
};

constexpr tsk_quota_type q(int32_t sender, uint8_t allowance) { return {sender, allowance, {}}; }

const tsk_quota_type MAIN_QUOTAS[] = {q(33, 7), q(34, 7)};
const tsk_quota_type CTRL_QUOTAS[] = {q(3, 2), q(6, 5), q(9, 5), q(8, 3), q(14, 3), q(20, 3), q(28, 2), q(33, 7), q(34, 7)};
const tsk_quota_type PRX_QUOTAS[] = {q(1, 3),  q(3, 3),  q(9, 10), q(13, 2), q(20, 5),
                                     q(27, 5), q(28, 5), q(35, 5), q(38, 5), q(40, 5)};

template <size_t N>
tsk_desc_type desc(tsk_entry_type entry, uint32_t data, uint32_t data_size, uint32_t msg_size, uint32_t depth,
                   const tsk_quota_type (&quotas)[N], uint8_t prio, uint8_t limit, uint32_t share, const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = data;
  d.data_size = data_size;
  d.msg_size = msg_size;
  d.q_depth = depth;
  d.quotas = quotas;
  d.quota_cnt = N;
  d.prio = prio;
  d.ovr_prio = limit;
  d.cpu_share = share;
  d.longest_run = LONGEST_RUN;
  d.phase = 0;
  d.period = PERIOD_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

const int32_t TASK_IDS[] = {MPM_TSK_MAIN, MPM_TSK_CTRL, MPM_TSK_PRX};
const tsk_desc_type DESCS[] = {
    desc(mpm_main_task, MAIN_DATA, MAP_DATA_SIZE, MPM_MSG_SIZE, 16, MAIN_QUOTAS, 36, 87, 1000, "MPM_main"),
    desc(mpm_ctrl_main_task, CTRL_DATA, MAP_DATA_SIZE, MPM_MSG_SIZE, 64, CTRL_QUOTAS, 34, 86, 1500, "MPM_ctrl"),
    desc(prx_main_task, PRX_DATA, PRX_DATA_SIZE, MPM_PRX_MSG_SIZE, 64, PRX_QUOTAS, 38, 89, 200, "PRX main"),
};

}  // namespace

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_mpm_hdr;
const tsk_hdr_type tsk_mpm_hdr = {TSK_HDR_MAGIC, MPM_PROC, 3, MPM_TSK_CTRL, TASK_IDS, DESCS, "8.20au",
                                  "417-K4861-1A", "MPM APP"};
}
