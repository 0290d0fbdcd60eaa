// Least processes for the running trainer's tests: every process that the start or the display
// manager creates and that has no task library yet is one task that reports running and waits
// (it has no queue, so what is sent to it is refused). The library is linked after the real task
// libraries: where one of those exports the same header, the real header is found first.
#include "tsk_pvg.h"
#include "tsk_types.h"

#define STAND_IN_EXPORT __attribute__((visibility("default")))

namespace {

void stand_in_main() {
  TSK_pvg_set_proc_status(5);
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

constexpr tsk_desc_type stand_in_desc(const char* name) {
  tsk_desc_type d{};
  d.entry = stand_in_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = 4096;
  d.data_addr = 0x60300000u;
  d.data_size = 4096;
  d.prio = 60;
  d.ovr_prio = 60;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.cls = 4;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

}  // namespace

// One process of one task: its header, its task id list and its descriptor.
#define STAND_IN(hdr, proc, task, name)                                                                     \
  namespace {                                                                                              \
  const int32_t hdr##_ids[] = {task};                                                                      \
  const tsk_desc_type hdr##_descs[] = {stand_in_desc(name)};                                               \
  }                                                                                                        \
  extern "C" STAND_IN_EXPORT const tsk_hdr_type hdr;                                                      \
  extern "C" const tsk_hdr_type hdr = {TSK_HDR_MAGIC, proc, 1, task, hdr##_ids, hdr##_descs, "8.20au", \
                                       "STAND-IN", name};

// The start's processes: network file server, database manager, I/O process D, log, monitor.
STAND_IN(tsk_netshare_hdr, 27, 50, "NETSHARE")
STAND_IN(tsk_dbm_hdr, 20, 20, "DBM")
STAND_IN(tsk_iohub_d_hdr, 12, 28, "IOHUB D")
STAND_IN(tsk_log_hdr, 26, 45, "LOG")
STAND_IN(tsk_mon_hdr, 29, 51, "MON")
// The display manager's applications of the normal mode on a multi-function display.
STAND_IN(tsk_mpm_hdr, 13, 33, "MPM")
STAND_IN(tsk_prx_taws_hdr, 23, 39, "TAWS")
STAND_IN(tsk_cdp_com_bar_hdr, 5, 2, "COM BAR")
STAND_IN(tsk_cdp_nav_bar_hdr, 6, 10, "NAV BAR")
STAND_IN(tsk_cdp_sts_hdr, 7, 12, "STS")
STAND_IN(tsk_cdp_eis_d_hdr, 4, 5, "EIS D")
STAND_IN(tsk_cdp_eis_c_hdr, 4, 5, "EIS C")
STAND_IN(tsk_diag_hdr, 24, 4, "DIAG")
STAND_IN(tsk_mdb_hdr, 28, 49, "MDB")
STAND_IN(tsk_cht_hdr, 25, 17, "CHARTS")
STAND_IN(tsk_m3d_hdr, 19, 31, "M3D")
STAND_IN(tsk_cdp_inst_hdr, 14, 6, "INST")
STAND_IN(tsk_cdp_afd_hdr, 17, 1, "AFD")
