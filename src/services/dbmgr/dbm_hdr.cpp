// The database manager's process header: process 20 "DBM APP" with its one task 20 "DBM_main",
// a queue of 32 requests and its period of one second.
#include "dbm_rqst.h"
#include "dbmgr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  DATA_ADDR = 0x61400000u,
  DATA_SIZE = 0x4000,
  STK_SIZE = 65536,
  PRIO = 44,
  PRIO_LIMIT = 60,
  CPU_SHARE = 500,
  LONGEST_RUN = 5000,
  WINDOW_MS = 1000,
  CLS = 2,
  SENDER_ALLOWANCE = 4,
  SENDERS = 53,
};

constexpr auto QUOTAS = tsk_usr_quotas_for_all<SENDERS>(SENDER_ALLOWANCE);

tsk_desc_type desc() {
  tsk_desc_type d{};
  d.entry = dbm_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  d.msg_size = DBM_RQST_SIZE;
  d.q_depth = DBM_Q_DEPTH;
  d.quotas = QUOTAS.q;
  d.quota_cnt = SENDERS;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.period = DBM_PERIOD_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "DBM_main";
  return d;
}

const int32_t TASK_IDS[] = {DBM_TASK};
const tsk_desc_type DESCS[] = {desc()};

}  // namespace

extern "C" {
const tsk_hdr_type tsk_dbm_hdr = {TSK_HDR_MAGIC, DBM_PROC, 1, DBM_TASK, TASK_IDS, DESCS, "8.20au", "417-K4853-6A",
                                  "DBM APP"};
}
