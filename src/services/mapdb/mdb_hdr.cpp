// The map-database process's header: process 28 with its one task 49 "MDB main", 136-byte requests
// eight deep and no period.
#include "mapdb.h"

namespace {

enum : uint32_t {
  DATA_ADDR = 0x61900000u,
  DATA_SIZE = 0x4000,
  STK_SIZE = 16384,
  Q_DEPTH = MDB_Q_DEPTH,
  PRIO = 42,
  PRIO_LIMIT = 60,
  CPU_SHARE = 500,
  LONGEST_RUN = 5000,
  WINDOW_MS = 1000,
  CLS = 2,
  SENDER_ALLOWANCE = 2,
  SENDERS = 53,
};

// Static storage keeps this table alive after desc() returns, since the descriptor stores only a
// pointer to it.
constexpr auto QUOTAS = tsk_usr_quotas_for_all<SENDERS>(SENDER_ALLOWANCE);

tsk_desc_type desc() {
  // Value-initialised, so a field not assigned below stays zero.
  tsk_desc_type d{};
  d.entry = mdb_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  // Must cover the length word at offset 132 (132 + 4 = 136); drain_queue receives into a buffer
  // of this same size.
  d.msg_size = MDB_MSG_SIZE;
  d.q_depth = Q_DEPTH;
  d.quotas = QUOTAS.q;
  d.quota_cnt = SENDERS;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.period = 0;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "MDB main";
  return d;
}

const int32_t TASK_IDS[] = {MDB_TASK};
// Entry k describes the task whose id is TASK_IDS[k].
const tsk_desc_type DESCS[] = {desc()};

}  // namespace

extern "C" {
// The extern declaration in mapdb.h gives this const external linkage, which mdb_app.cpp needs to
// take its address.
const tsk_hdr_type tsk_mdb_hdr = {TSK_HDR_MAGIC, MDB_PROC, 1, MDB_TASK, TASK_IDS, DESCS, "8.20au", "417-K4853-6A",
                                  "KVR MDB APP"};
}
