// The chart process's header: process 25 "CHT APP" with the main task 17 "chartsvc" (the
// requests), the render task 19 "CHT_rend" (opening and drawing charts) and the background task
// 18 "CHT_bkgd" (the source's minute job).
#include "cht_task.h"
#include "tsk_usr.h"

namespace {

// The three data areas start 0x80000 apart, well above the largest size of 0x19000. Growing a size
// beyond that spacing would make two tasks' data overlap.
enum : uint32_t {
  STK_SIZE = 4096,
  MAIN_DATA = 0x61600000u,
  REND_DATA = 0x61680000u,
  BKGD_DATA = 0x61700000u,
  TASK_DATA_SIZE = 0x19000,
  BKGD_DATA_SIZE = 0x2000,
  LONGEST_RUN = 5000,
  CLS = 4,
  CAPS = 0x3FF,
};

constexpr tsk_quota_type q(int32_t sender, uint8_t allowance) { return {sender, allowance, {}}; }

// Each pair is a sender's task id and its allowance. The allowances add up to 20 against a queue
// depth of 32 here, and to 14 against 16 for the render task, so all senders together fit the
// queue.
const tsk_quota_type MAIN_QUOTAS[] = {q(8, 4), q(9, 4), q(16, 4), q(19, 4), q(13, 4)};
const tsk_quota_type REND_QUOTAS[] = {q(17, 10), q(19, 4)};

// The descriptors below fill this by position, so the order of the fields is part of the table's
// meaning.
struct task_cnfg {
  tsk_entry_type entry;
  uint32_t data, data_size, msg_size, depth;
  const tsk_quota_type* quotas;
  uint8_t quota_cnt, prio, limit;
  uint32_t share, period, window;
  const char* name;
};

tsk_desc_type desc(const task_cnfg& t) {
  tsk_desc_type d{};
  d.entry = t.entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = t.data;
  d.data_size = t.data_size;
  d.msg_size = t.msg_size;
  d.q_depth = t.depth;
  d.quotas = t.quotas;
  d.quota_cnt = t.quota_cnt;
  d.prio = t.prio;
  d.ovr_prio = t.limit;
  d.flags = 0;
  d.cpu_share = t.share;
  d.longest_run = LONGEST_RUN;
  d.phase = 0;
  d.period = t.period;
  d.window = t.window;
  d.cls = CLS;
  d.svc_mask = CAPS;
  d.name = t.name;
  return d;
}

// Runs parallel to DESCS, main task first; both need the same order and the count of 3 given in
// the header.
const int32_t TASK_IDS[] = {CHT_MAIN_TSK, CHT_REND_TSK, CHT_BKGD_TSK};
const tsk_desc_type DESCS[] = {
    desc({chartsvc_task, MAIN_DATA, TASK_DATA_SIZE, CHT_MSG_SIZE, 32, MAIN_QUOTAS, 5, 41, 94, 1500, 1000, 1000,
          "chartsvc"}),
    desc({cht_rend_main, REND_DATA, TASK_DATA_SIZE, CHT_MSG_SIZE, 16, REND_QUOTAS, 2, 42, 95, 1000, 1000, 1000,
          "CHT_rend"}),
    desc({cht_bkgd_main, BKGD_DATA, BKGD_DATA_SIZE, 0, 0, nullptr, 0, 52, 104, 20, 60000, 60000, "CHT_bkgd"}),
};

}  // namespace

extern "C" {
// A const object at namespace scope is local to its file in C++, even inside the extern "C" block.
// Declaring it extern first gives the header the outside linkage its export needs.
TSK_EXPORT extern const tsk_hdr_type tsk_cht_hdr;
const tsk_hdr_type tsk_cht_hdr = {TSK_HDR_MAGIC, CHT_PROC, 3, CHT_MAIN_TSK, TASK_IDS, DESCS, "8.20au",
                                  "417-K4853-6A", "CHT APP"};
}
