// The CPU TEST page: the processor's fault paths and trace service, run by number on the
// number-entry page. On this host no test writes to memory the task may not or hands the file
// service an unreadable path: each is refused before it is made and reported through the fault
// path, which ends the process and restarts it, as the processor's fault would.
#include <cstdio>

#include "disptest.h"
#include "disptest_pages.h"
#include "tst_usr_stubs.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_cpu";
enum : uint32_t { LINE_FATAL = 614 };

void refused(const char* what) { UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, what); }

}  // namespace

extern "C" {

void cdp_pg_test_cpu_run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  switch (n) {
    case 0: UTL_rpt_err(SRC, LINE_FATAL, UTL_RPT_FATAL, nullptr); break;
    case 1: refused("write to the first page of the address space"); break;
    case 2: cpu_usr_empty_trace(nullptr); break;
    case 3: refused("file open with an unreadable path"); break;
    case 4: refused("write to a reserved high address"); break;
    case 6: snprintf(d->line1, sizeof d->line1, "Current CPU mode is unknown on Simulator"); break;
    default: break;
  }
}

void cdp_pg_test_cpu_hndlr(cdp_ctx* ctx) { tst_num_page_hndlr(ctx, "CPU TEST PAGE", cdp_pg_test_cpu_run); }

}  // extern "C"
