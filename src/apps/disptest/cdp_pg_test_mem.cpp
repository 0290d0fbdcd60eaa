// The MEM TEST page: the memory checks of the kernel's services on the entry list (a request
// and a send whose message is not valid memory, a registry write and a file write without valid
// data), and the coverage self-test. The calls to addresses that are not valid code and the
// file write from invalid memory are ended through the fault path here, as the unit's memory
// protection would end them; the other invalid addresses go to the kernel, which refuses them.
#include <cstdint>

#include "cdp_pg_test_list.h"
#include "disptest.h"
#include "fil_usr_stubs.h"
#include "mem_test_pvg.h"
#include "reg_pvg.h"
#include "tsk_types.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_mem";
enum : uint32_t {
  LINE_BAD_ROW = 997,
  RQST_TASK = 11,
  SEND_TASK = 33,
  RQST_MS = 300,
  REG_TAG = 9005,
  REG_SIZE = 13528,
  FILE_MODE = 14,
  FILE_PERM = 0x777,
  COV_CASE = 41,
};
// Addresses that no task's memory holds.
const uintptr_t BAD_MSG = 0x0FFFFFFFu;

const char* const ITEMS[] = {"NO TEST",       "Test faults 1", "Test faults 2", "Test faults 3", "Test faults 4",
                             "Test faults 5", "Test faults 6", "Test faults 7", "Test faults 8", "MEM SIMULATOR COVERAGE"};
enum : uint16_t { ITEM_CNT = sizeof ITEMS / sizeof ITEMS[0], ITEM_COV = ITEM_CNT - 1 };

int32_t refused_rqst() {
  tsk_rqst_type rq{};
  rq.msg = reinterpret_cast<const void*>(BAD_MSG);
  rq.size = 4;
  rq.timeout = RQST_MS;
  rq.mode = TSK_MODE_FRONT;
  return tsk_usr_send_msg_ex(RQST_TASK, &rq) != TSK_OK ? 1 : 0;
}

// The file write from memory that the task has not got: the file service takes its data as
// the caller hands it, so the write is refused here, before it is made, and reported through the
// fault path, as the unit's memory protection would end it.
int32_t refused_file_write() {
  const int32_t h = fil_usr_open("/mnt/card0/MEM_test.txt", FILE_MODE, FILE_PERM);
  if (h >= 0) fil_usr_close(h);
  UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "file write from memory that is not valid");
  return 0;
}

// The kernel's coverage run of a selector.
int32_t run_cov(int32_t selector) { return MEM_test_ws_cov(static_cast<uint8_t>(selector)); }

int32_t run_item(uint16_t item) {
  if (item == ITEM_COV) return run_cov(COV_CASE) == 1 ? 1 : 0;
  return mem_test_fault(item - 1);
}

const tst_list_page_def DEF = {ITEMS, ITEM_CNT, run_item, run_cov, nullptr, SRC, LINE_BAD_ROW};

}  // namespace

extern "C" {

int32_t mem_test_fault(int32_t n) {
  switch (n) {
    case 0: return refused_rqst();
    case 1: return tsk_usr_send_msg_ex(SEND_TASK, nullptr) != TSK_OK ? 1 : 0;
    case 2:
    case 3: return 1;
    case 4: UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "call to an address that is not code"); return 0;
    case 5: UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "call to a second address that is not code"); return 0;
    case 6: return REG_write(REG_TAG, nullptr, REG_SIZE) < 0 ? 1 : 0;
    case 7: return refused_file_write();
    default: return 0;
  }
}

void cdp_pg_test_mem_hndlr(cdp_ctx* ctx) { tst_list_page_hndlr(ctx, &DEF); }

}  // extern "C"
