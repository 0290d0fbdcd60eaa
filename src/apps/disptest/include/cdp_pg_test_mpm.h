// The MPM TEST page of the test-code application: a map window of the map task, full size or half
// size, with keys that stop and start the map task and send it a control command.
#pragma once
#include <cstdint>

#include "cdp_fld_map.h"
#include "cdp_main.h"

enum : uint32_t {
  TST_MPM_PROC_NONE = 0xFFFFFFFF,
};

// The page's data: the map field, its window and the flags the keys set.
struct tst_mpm_page_data {
  cdp_fld_map_state map;
  int16_t x, y, w, h;       // the map window
  uint8_t half;             // the half-size window
  uint8_t rebuild;          // the window changes at the next update
  uint8_t killed;           // the page stopped the map task
  int32_t create_result;    // the last start's result
  uint32_t ctrl_result;     // the last control command's result
};

extern "C" {
void cdp_pg_test_mpm_hndlr(cdp_ctx* ctx);
// The shown page's data, or null.
const tst_mpm_page_data* cdp_pg_test_mpm_data(void);
}
