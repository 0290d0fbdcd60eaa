// The navigation process's header: process 18 "sys_nav.exe" with task 35 "NAV main" (the
// navigation region and its requests) and task 40 "PVT main" (the position region and its
// requests). Requests come from any task, a few at a time from each.
#include "navapp.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  NAV_DATA_ADDR = 0x60C00000u,
  PVT_DATA_ADDR = 0x60C80000u,
  DATA_SIZE = 0x4000,
  STK_SIZE = 8192,
  NAV_PRIO = 20,
  PVT_PRIO = 18,
  PRIO_LIMIT = 60,
  CPU_SHARE = 500,
  LONGEST_RUN = 3000,
  WINDOW_MS = 1000,
  CLS = 2,
  SENDER_ALLOWANCE = 4,
  SENDERS = 53,
};

constexpr auto QUOTAS = tsk_usr_quotas_for_all<SENDERS>(SENDER_ALLOWANCE);

tsk_desc_type desc(tsk_entry_type entry, uint32_t data, uint32_t msg_size, uint8_t prio, const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = data;
  d.data_size = DATA_SIZE;
  d.msg_size = msg_size;
  d.q_depth = NAVAPP_Q_DEPTH;
  d.quotas = QUOTAS.q;
  d.quota_cnt = SENDERS;
  d.prio = prio;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN;
  d.period = NAVAPP_NAV_PERIOD_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

const int32_t TASK_IDS[] = {NAVAPP_NAV_TASK, NAVAPP_PVT_TASK};
const tsk_desc_type DESCS[] = {
    desc(nav_main, NAV_DATA_ADDR, NAVAPP_NAV_MSG_SIZE, NAV_PRIO, "NAV main"),
    desc(pvt_main, PVT_DATA_ADDR, NAVAPP_PVT_MSG_SIZE, PVT_PRIO, "PVT main"),
};

}  // namespace

extern "C" {
const tsk_hdr_type tsk_nav_hdr = {TSK_HDR_MAGIC, NAVAPP_PROC, 2, NAVAPP_NAV_TASK, TASK_IDS, DESCS, "8.20au",
                                  "417-K4853-6A", "navapp"};
}
