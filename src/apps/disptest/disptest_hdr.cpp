// The test-code application's process header: process 21 "KVR TEST CODE APP" with its two tasks,
// the display task 16 "CDP_test_code", which runs the display framework's task loop every 66 ms,
// and the test-runner task 43 "TST_main"; and the application's build constants (a 1024 x 768
// page area, a 4,194,308-byte pool).
#include "cdp_main.h"
#include "disptest.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  STK_SIZE = 4096,
  QUEUE_DEPTH = 256,
  DSPL_DATA = 0x61200000u,
  DSPL_DATA_SIZE = 102400,
  DSPL_PRIO = 27,
  DSPL_OVR_PRIO = 79,
  DSPL_CPU_SHARE = 500,
  DSPL_CLS = 2,
  MAIN_DATA = 0x61280000u,
  MAIN_DATA_SIZE = 4096,
  MAIN_MSG_SIZE = 1,
  MAIN_PRIO = 26,
  MAIN_OVR_PRIO = 101,
  MAIN_CPU_SHARE = 9000,
  MAIN_PERIOD = 5000,
  MAIN_CLS = 8,
  PHASE_MS = 10,
  LONGEST_RUN_MS = 20000,
  CLS_ANY_OWN = 3,
  FLTR_DFLT_MASK = 2,
};

// Only the display task itself may send it the init call.
const int32_t INIT_CALL_SENDERS[] = {TST_DSPL_TASK};
const tsk_fltr_rng_type DSPL_FLTR_RNGS[] = {
    {CDP_OP_INIT_CALL, CDP_OP_INIT_CALL, 1, 0, CLS_ANY_OWN, INIT_CALL_SENDERS},
};
const tsk_msg_fltr_type DSPL_FLTR = {1, 0, FLTR_DFLT_MASK, DSPL_FLTR_RNGS};

// Senders and their allowances: the display manager's tasks, the softkey application, the
// display task itself and the test runner.
const tsk_quota_type DSPL_QUOTAS[] = {
    {7, 10, {}}, {9, 5, {}}, {8, 3, {}}, {11, 3, {}}, {static_cast<int32_t>(TST_DSPL_TASK), 25, {}},
    {static_cast<int32_t>(TST_MAIN_TASK), 3, {}},
};
const tsk_quota_type MAIN_QUOTAS[] = {{static_cast<int32_t>(TST_DSPL_TASK), 3, {}}};

tsk_desc_type dspl_desc() {
  tsk_desc_type d{};
  d.entry = cdp_test_task_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DSPL_DATA;
  d.data_size = DSPL_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = QUEUE_DEPTH;
  d.fltr = &DSPL_FLTR;
  d.quotas = DSPL_QUOTAS;
  d.quota_cnt = sizeof DSPL_QUOTAS / sizeof DSPL_QUOTAS[0];
  d.prio = DSPL_PRIO;
  d.ovr_prio = DSPL_OVR_PRIO;
  d.cpu_share = DSPL_CPU_SHARE;
  d.longest_run = LONGEST_RUN_MS;
  d.phase = PHASE_MS;
  d.period = TST_TICK_MS;
  d.window = TST_TICK_MS;
  d.cls = DSPL_CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_test_code";
  return d;
}

tsk_desc_type main_desc() {
  tsk_desc_type d{};
  d.entry = tst_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = MAIN_DATA;
  d.data_size = MAIN_DATA_SIZE;
  d.msg_size = MAIN_MSG_SIZE;
  d.q_depth = QUEUE_DEPTH;
  d.quotas = MAIN_QUOTAS;
  d.quota_cnt = sizeof MAIN_QUOTAS / sizeof MAIN_QUOTAS[0];
  d.prio = MAIN_PRIO;
  d.ovr_prio = MAIN_OVR_PRIO;
  d.cpu_share = MAIN_CPU_SHARE;
  d.longest_run = LONGEST_RUN_MS;
  d.phase = PHASE_MS;
  d.period = MAIN_PERIOD;
  d.window = MAIN_PERIOD;
  d.cls = MAIN_CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "TST_main";
  return d;
}

const int32_t TASK_IDS[] = {TST_DSPL_TASK, TST_MAIN_TASK};
const tsk_desc_type DESCS[] = {dspl_desc(), main_desc()};

}  // namespace

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_test_code_hdr;
const tsk_hdr_type tsk_cdp_test_code_hdr = {TSK_HDR_MAGIC, TST_PROC, 2,        TST_DSPL_TASK,  TASK_IDS,
                                            DESCS,         "8.20au", "417-K4853-6A", "KVR TEST CODE APP"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_test_code_hdr;

const cdp_app_cnst cdp_app_cnst_rec = {TST_DSPL_TASK, static_cast<int16_t>(TST_PAGE_H), static_cast<int16_t>(TST_PAGE_W),
                                       TST_TICK_MS,   1, TST_POOL, cdp_main_dflt_mem_addr(TST_DSPL_TASK), 0, 1,
                                       TST_CMP_TEX_MEM};
}
