// The simulation I/O process's header: process 22 "sys_iosim.exe" with its one task 30
// "iosim_main", which any task may send to, with its 50 ms periodic event.
#include "iosim.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  DATA_ADDR = 0x60D00000u,
  DATA_SIZE = 0x2000,
  STK_SIZE = 4096,
  PRIO = 30,
  PRIO_LIMIT = 62,
  CPU_SHARE = 200,
  LONGEST_RUN = 3000,
  WINDOW_MS = 1000,
  CLS = 2,
  SENDER_ALLOWANCE = 4,
  SENDERS = 53,
};

constexpr auto QUOTAS = tsk_usr_quotas_for_all<SENDERS>(SENDER_ALLOWANCE);

tsk_desc_type main_desc() {
  tsk_desc_type d{};
  d.entry = iosim_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  d.msg_size = IOSIM_MSG_SIZE;
  d.q_depth = IOSIM_Q_DEPTH;
  d.quotas = QUOTAS.q;
  d.quota_cnt = SENDERS;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.period = IOSIM_PERIOD_MS;
  d.name = "iosim_main";
  return d;
}

const int32_t TASK_IDS[] = {IOSIM_TASK};
const tsk_desc_type DESCS[] = {main_desc()};

}  // namespace

extern "C" {
const tsk_hdr_type tsk_iosim_hdr = {TSK_HDR_MAGIC, IOSIM_PROC, 1, IOSIM_TASK, TASK_IDS, DESCS, "8.20au", "417-K4853-6A",
                                    "iosim"};
}
