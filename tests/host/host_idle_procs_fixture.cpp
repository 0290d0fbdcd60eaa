// A real task library in its least form for the idle processes' test: it exports the primary
// flight display's header (process 10, main task 14), as a future library of it will, and its one
// task reports a status of its own so that the test sees whose task runs.
#include "tsk_pvg.h"
#include "tsk_types.h"

#define FIXTURE_EXPORT __attribute__((visibility("default")))

namespace {

enum : uint32_t { FIXTURE_STATUS = 9 };

void fixture_main() {
  TSK_pvg_set_proc_status(FIXTURE_STATUS);
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

constexpr tsk_desc_type fixture_desc() {
  tsk_desc_type d{};
  d.entry = fixture_main;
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
  d.name = "PFD REAL";
  return d;
}

const int32_t FIXTURE_IDS[] = {14};
const tsk_desc_type FIXTURE_DESCS[] = {fixture_desc()};

}  // namespace

extern "C" FIXTURE_EXPORT const tsk_hdr_type tsk_cdp_pfd_hdr;
extern "C" const tsk_hdr_type tsk_cdp_pfd_hdr = {TSK_HDR_MAGIC, 10, 1, 14, FIXTURE_IDS, FIXTURE_DESCS, "8.20au",
                                                 "REAL LIBRARY", "PFD"};
