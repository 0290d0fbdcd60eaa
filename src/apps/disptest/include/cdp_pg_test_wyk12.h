// The WYK12 Intf. TEST page of the test-code application: the data-link receiver client's
// accessors over its audio and weather regions, valid and broken, and its range check.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { TST_WYK12_LINE = 100, TST_WYK12_STEPS = 49 };

// The page's data: the result line, the number typed and the heading.
struct tst_wyk12_page_data {
  char result[TST_WYK12_LINE];
  uint32_t num;
  char title[TST_WYK12_LINE];
};

extern "C" {
void cdp_pg_test_wyk12_hndlr(cdp_ctx* ctx);
// The shown page's data, or null.
const tst_wyk12_page_data* cdp_pg_test_wyk12_data(void);
// The first step of the last valid-interface test whose expectation failed (0: none).
uint32_t cdp_pg_test_wyk12_failed_step(void);
}
