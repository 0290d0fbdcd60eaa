// The task self-test module's faults as the test pages call them: tsk_test_fault provokes the
// memory-protection and time-budget faults that must end in the kernel's fault path (the
// kernel's own task self-tests are its export TSK_test). On this host no fault touches
// memory the task may not and no task spins: each write test logs as on the unit, and the write
// itself is refused before it is made; a task that would run past its longest run without a wait
// stops at once. Both are reported through the fault path, which ends the process and restarts
// it.
#include <cstdint>

#include "disptest_pages.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "TSK_test";

enum : uint32_t {
  LINE_KRNL_AREA = 315,
  LINE_OWN_IMAGE = 330,
  LINE_UNMAPPED = 372,
  // The write, refused here: the fault that the unit's memory protection takes.
  LINE_WRITE_REFUSED = 1,
  LINE_RUN_LIMIT = 400,
  SMPHR_NEVER_FREE = 68,
  SMPHR_PARTNER = 19,
};

// The write tests and the line of their first report.
struct write_test {
  int32_t type;
  uint32_t line;
};
const write_test WRITES[] = {{TSK_FAULT_KRNL_AREA, LINE_KRNL_AREA},
                             {TSK_FAULT_OWN_IMAGE, LINE_OWN_IMAGE},
                             {TSK_FAULT_UNMAPPED_1, LINE_UNMAPPED},
                             {TSK_FAULT_UNMAPPED_2, LINE_UNMAPPED},
                             {TSK_FAULT_UNMAPPED_3, LINE_UNMAPPED}};

int32_t write_fault(uint32_t line) {
  UTL_rpt_err(SRC, line, 0, "write test");
  UTL_rpt_err(SRC, line + LINE_WRITE_REFUSED, UTL_RPT_FATAL, "write to protected memory");
  return 0;
}

// The run that would pass the task's longest run without a wait, ended where it would start.
int32_t run_limit_fault() {
  UTL_rpt_err(SRC, LINE_RUN_LIMIT, UTL_RPT_FATAL, "run without a wait past the longest run");
  return 0;
}

}  // namespace

extern "C" {

int32_t tsk_test_fault(int32_t type) {
  for (const write_test& w : WRITES)
    if (w.type == type) return write_fault(w.line);
  switch (type) {
    case TSK_FAULT_NEVER_WAIT:
      return run_limit_fault();
    case TSK_FAULT_SMPHR_WAIT:
      tsk_usr_reserve_smphr(SMPHR_NEVER_FREE, -1);
      return 0;
    case TSK_FAULT_HOLD_BUSY:
      tsk_usr_reserve_smphr(SMPHR_PARTNER, -1);
      return run_limit_fault();
    default:
      return 0;
  }
}

}  // extern "C"
