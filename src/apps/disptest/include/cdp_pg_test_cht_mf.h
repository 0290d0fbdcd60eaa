// The CHT OS WRAPPER TEST page of the test-code application: the chart drawing layer's logged and
// interactive tests, one at a time, on the page canvas with a 4 MB pool of their own.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "cht_mf_test.h"

// The page's data: the selected test (0 to 19) and a word cleared on open.
struct tst_cht_mf_page_data {
  int32_t test;
  int32_t unused;
};

// What the application keeps outside the page: the started flag, the interactive tests' shape and
// the step of the box keys, the tests' device context and the pool added at the init call.
struct tst_cht_mf_state {
  uint8_t started;
  cht_mf_test_shape shape;
  uint8_t step;
  cht_mf_dc dc;
  int32_t pool;
};

enum : uint32_t {
  TST_CHT_MF_POOL_SIZE = 0x400000,
  TST_CHT_MF_LINE_MEM = 714,    // the in-memory chart file could not be cleared
  TST_CHT_MF_LINE_LISTS = 722,  // the layer's lists could not be given the pool
};

extern "C" {
void cdp_pg_test_cht_mf_hndlr(cdp_ctx* ctx);
const tst_cht_mf_state* cdp_pg_test_cht_mf_state(void);
// The shown page's data, or null.
const tst_cht_mf_page_data* cdp_pg_test_cht_mf_data(void);
// Moves a point round the box's outline by d: counter-clockwise or clockwise on the screen.
void cdp_pg_test_cht_mf_round(const cht_mf_test_shape* box, int16_t* x, int16_t* y, int16_t d, bool clockwise);
}
