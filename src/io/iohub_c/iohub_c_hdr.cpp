// I/O process C's process header: process 11 with its one task 27 "IOHUB_c_main", its 25 ms tick
// eight milliseconds after I/O process B's, and its senders' allowances.
#include "iohub_c.h"
#include "tsk_usr.h"

namespace {
enum : uint32_t {
  DATA_SIZE = 16384,
  STK_SIZE = 4096,
  CLS = 4,
  PRIO = 4,
  PRIO_LIMIT = 58,
};
}  // namespace

namespace {

// Senders that may queue messages to task 27, and how many at once.
const tsk_quota_type QUOTAS[] = {
    {1, 2, {}},  {2, 4, {}},  {3, 4, {}},  {6, 2, {}},  {7, 2, {}},  {8, 2, {}},  {9, 8, {}},
    {10, 4, {}}, {11, 2, {}}, {12, 2, {}}, {13, 2, {}}, {14, 4, {}}, {15, 2, {}}, {16, 4, {}},
    {17, 2, {}}, {18, 2, {}}, {26, 8, {}}, {28, 4, {}}, {29, 4, {}}, {30, 70, {}}, {32, 2, {}},
    {35, 2, {}}, {39, 2, {}}, {40, 2, {}}, {44, 2, {}},
};
static_assert(sizeof QUOTAS / sizeof QUOTAS[0] == 25);

tsk_desc_type main_desc() {
  tsk_desc_type d{};
  d.entry = iohub_c_main_loop;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = 0x60A80000u;
  d.data_size = DATA_SIZE;
  d.msg_size = IOHUB_C_MSG_SIZE;
  d.q_depth = IOHUB_C_Q_DEPTH;
  d.quotas = QUOTAS;
  d.quota_cnt = sizeof QUOTAS / sizeof QUOTAS[0];
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.phase = IOHUB_C_PHASE_MS;
  d.period = IOHUB_C_PERIOD_MS;
  d.window = 500;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "IOHUB_c_main";
  return d;
}

const int32_t TASK_IDS[] = {IOHUB_C_TASK};
const tsk_desc_type DESCS[] = {main_desc()};

}  // namespace

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iohub_c_hdr;
const tsk_hdr_type tsk_iohub_c_hdr = {TSK_HDR_MAGIC, IOHUB_C_PROC, 1, IOHUB_C_TASK, TASK_IDS, DESCS, "8.20au",
                                      "417-K4853-6A", "IOHUB C MAIN"};
}
