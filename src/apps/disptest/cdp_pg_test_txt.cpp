// The TXT TEST page: the resource text of the typed identifier on the result line.
#include <cstdio>

#include "disptest.h"
#include "disptest_pages.h"
#include "res_bank.h"

namespace {

void run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  // A text longer than the line is cut to it.
  snprintf(d->line1, sizeof d->line1, "%s", TXT_get_string(static_cast<uint16_t>(n & 0xFFFF)));
}

}  // namespace

extern "C" {

void cdp_pg_test_txt_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n) { run(ctx, d, n); }

void cdp_pg_test_txt_hndlr(cdp_ctx* ctx) { tst_num_page_hndlr(ctx, "TXT TEST PAGE", run); }

}  // extern "C"
