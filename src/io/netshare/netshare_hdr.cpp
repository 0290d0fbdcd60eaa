// The network file server's process header: process 27, named after its library, with the
// client task 46 (the main task, which starts the server task) and the server task 47. Neither
// has a message queue; both carry the same scheduling words.
#include "iop_net_cifs.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  STK_SIZE = 4096,
  DATA_ADDR = 0x60300000u,
  DATA_SIZE = 4096,
  PRIO = 40,
  PRIO_LIMIT = 58,
  CPU_SHARE = 290,
  LONGEST_RUN_MS = 5000,
  PHASE_MS = 250,
  PERIOD_MS = 1000,
  WINDOW_MS = 1000,
  CLS = 4,
};

constexpr tsk_desc_type desc(tsk_entry_type entry, const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = STK_SIZE;
  d.data_addr = DATA_ADDR;
  d.data_size = DATA_SIZE;
  d.prio = PRIO;
  d.ovr_prio = PRIO_LIMIT;
  d.cpu_share = CPU_SHARE;
  d.longest_run = LONGEST_RUN_MS;
  d.phase = PHASE_MS;
  d.period = PERIOD_MS;
  d.window = WINDOW_MS;
  d.cls = CLS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

const int32_t TASK_IDS[] = {NETSHARE_CLNT_TASK, NETSHARE_SVR_TASK};
const tsk_desc_type DESCS[] = {desc(NETSHARE_clnt, "NETSHARE_clnt"), desc(NETSHARE_svr, "NETSHARE_svr")};

}  // namespace

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_netshare_hdr;
const tsk_hdr_type tsk_netshare_hdr = {TSK_HDR_MAGIC, NETSHARE_PROC, 2, NETSHARE_CLNT_TASK, TASK_IDS, DESCS, "8.20au",
                                       "417-K4853-6A", "netshare"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_netshare_hdr;
}
