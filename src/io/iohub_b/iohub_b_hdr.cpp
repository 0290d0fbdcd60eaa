// I/O process B's process header: process 8 with its one task 26 "IOHUB_b_main", its 25 ms tick,
// its CPU budget, its senders' allowances and its message filter.
#include "iohub_b.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  DATA_ADDR = 0x60A00000u,
  DATA_SIZE = 0x5000,
  STK_SIZE = 4096,
  PRIO = 4,
  PRIO_LIMIT = 58,
  CPU_SHARE = 889,
  LONGEST_RUN = 3000,
  WINDOW_MS = 500,
  CLS = 2,
  LISTED_MASK = 3,
};

const int32_t IDS_PKT[] = {3, 30, 27};
const int32_t IDS_REG[] = {3, 27, 30};
const int32_t IDS_CNFG[] = {28, 27, 3, 1, 15, 44};
const int32_t IDS_UPLD[] = {3, 9};
const int32_t IDS_SIM[] = {30};
const int32_t IDS_AUD[] = {28, 27, 3, 1, 9, 12, 39};
const int32_t IDS_C[] = {27};
const int32_t IDS_CD[] = {28, 27};
const int32_t IDS_29[] = {29};
const int32_t IDS_VLC[] = {1, 9, 27};
// The NAV receivers' tune request comes from the frequency client of whichever task stores a new
// active NAV frequency: the displays, and the navigation bar (task 10) whose swap does so.
const int32_t IDS_VLC_TUNE[] = {1, 9, 27, 10};

#define RNG(code, ids) {code, code, sizeof(ids) / sizeof(ids[0]), 0, LISTED_MASK, ids}
const tsk_fltr_rng_type RANGES[] = {
    RNG(0x8000, IDS_PKT), RNG(0x8001, IDS_PKT), RNG(0x8008, IDS_PKT), RNG(0x800B, IDS_PKT), RNG(0x0002, IDS_PKT),
    RNG(0x0001, IDS_REG), RNG(0x8013, IDS_CNFG), RNG(0x8016, IDS_CNFG), RNG(0x8006, IDS_UPLD), RNG(0x8007, IDS_UPLD),
    RNG(0x8011, IDS_SIM), RNG(0x801D, IDS_AUD),  RNG(0x801E, IDS_AUD),  RNG(0x801F, IDS_C),   RNG(0x8031, IDS_C),
    RNG(0x8020, IDS_CD),  RNG(0x8030, IDS_CD),   RNG(0x8021, IDS_29),   RNG(0x8023, IDS_29),  RNG(0x8036, IDS_29),
    RNG(0x8005, IDS_VLC_TUNE), RNG(0x8035, IDS_VLC),
};
#undef RNG
const tsk_msg_fltr_type FILTER = {sizeof RANGES / sizeof RANGES[0], 0, CLS, RANGES};

const tsk_quota_type QUOTAS[] = {
    {1, 1, {}},  {3, 3, {}},  {9, 5, {}},  {8, 1, {}},  {14, 3, {}}, {11, 2, {}}, {12, 1, {}},
    {15, 2, {}}, {16, 2, {}}, {10, 2, {}}, {26, 7, {}}, {27, 5, {}}, {28, 5, {}}, {29, 4, {}},
    {32, 2, {}}, {35, 3, {}}, {40, 3, {}}, {30, 70, {}}, {44, 2, {}}, {39, 1, {}},
};

tsk_desc_type main_desc() {
  tsk_desc_type d{};
  d.entry = iohub_b_main_loop;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  d.msg_size = IOHUB_B_MSG_SIZE;
  d.q_depth = IOHUB_B_Q_DEPTH;
  d.fltr = &FILTER;
  d.quotas = QUOTAS;
  d.quota_cnt = sizeof QUOTAS / sizeof QUOTAS[0];
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.phase = 0;
  d.period = IOHUB_B_PERIOD_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "IOHUB_b_main";
  return d;
}

const int32_t TASK_IDS[] = {IOHUB_B_TASK};
const tsk_desc_type DESCS[] = {main_desc()};

}  // namespace

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iohub_b_hdr;
const tsk_hdr_type tsk_iohub_b_hdr = {TSK_HDR_MAGIC, IOHUB_B_PROC, 1, IOHUB_B_TASK, TASK_IDS, DESCS, "8.20au",
                                      "417-K4853-6A", "iohub_b"};
}
