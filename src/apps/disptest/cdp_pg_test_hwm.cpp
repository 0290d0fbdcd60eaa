// The HWM TEST page: the hardware services' cases on the entry list (serial set-ups, the serial
// transmit test, refused serial buffers, the palette), the coverage self-test, and on every
// update the unit-online check, which simulates units online in demo mode and puts the system
// mode and the simulated mask back. Cases that the unit's memory protection or run limit would
// end are ended through the fault path here; the serial buffers that are not valid memory are
// handed to the kernel, which refuses them with its own fatal report.
#include <cstdio>
#include <cstring>

#include "cdp_pg_test_list.h"
#include "disptest.h"
#include "hwm_hsdb_pvg.h"
#include "hwm_pvg.h"
#include "hwm_test_pvg.h"
#include "hwm_uart_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_hwm";
enum : uint32_t {
  LINE_BAD_ROW = 1049,
  UART = 0,
  UART_2 = 4,
  TX_BYTES = 49152,
  TX_WAIT_MS = 10000,
  RX_WAIT_MS = 10,
  SIM_LRUS = 0x300,
  COV_CASE = 41,
};
enum : uint8_t { MODE_DEMO = 4 };
const char TX_TEXT[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// A buffer address that no task's memory holds.
const uintptr_t BAD_BUF = 0xE0000000u;

const char* const ITEMS[] = {"NO TEST",     "Test HWM 1",  "Test HWM 2",  "Test HWM 3", "Test HWM 4",
                             "Test HWM 5",  "Test HWM 6",  "Test HWM 7",  "Test HWM 8", "Test HWM 9",
                             "Test HWM 10", "Test HWM 11", "HWM SIMULATOR COVERAGE"};
enum : uint16_t { ITEM_CNT = sizeof ITEMS / sizeof ITEMS[0], ITEM_COV = ITEM_CNT - 1 };

// The serial transmit test: both ports set up, the text sent until 48 KiB went, then once more
// over the loopback, and the answer read into a buffer that is not valid memory.
int32_t serial_tx_test() {
  HWM_pvg_set_uart(UART, 15, 4, 7);
  HWM_pvg_set_uart(UART_2, 15, 4, 7);
  HWM_pvg_get_real_baud(15, 0);
  HWM_pvg_get_real_baud(8, 0);
  HWM_pvg_set_uart(UART, 12, 4, 7);
  const int32_t len = static_cast<int32_t>(sizeof TX_TEXT - 1);
  for (uint32_t i = 0; i < TX_BYTES / static_cast<uint32_t>(len); ++i) HWM_pvg_put_uart(UART, TX_TEXT, len);
  HWM_pvg_tx_busy(UART);
  tsk_usr_suspend(TX_WAIT_MS);
  HWM_pvg_lpbk_uart(UART);
  HWM_pvg_put_uart(UART, TX_TEXT, len);
  tsk_usr_suspend(RX_WAIT_MS);
  HWM_pvg_get_uart(UART, reinterpret_cast<void*>(BAD_BUF), len);
  return 5;
}

bool palette_15_is_cyan() {
  uint8_t r = 1, g = 0, b = 0;
  HWM_pvg_get_rgb(15, &r, &g, &b);
  return r == 0 && g == 255 && b == 255;
}

// The kernel's coverage run of a selector.
int32_t run_cov(int32_t selector) { return HWM_test_ws_cov(static_cast<uint8_t>(selector)); }

int32_t run_item(uint16_t item) {
  if (item == ITEM_COV) return run_cov(COV_CASE) == 1 ? 1 : 0;
  return hwm_test_case(item - 1);
}

void on_update(tst_list_page_data* d) { hwm_test_lrus_online(d->line, sizeof d->line); }

const tst_list_page_def DEF = {ITEMS, ITEM_CNT, run_item, run_cov, on_update, SRC, LINE_BAD_ROW};

}  // namespace

extern "C" {

int32_t hwm_test_case(int32_t n) {
  switch (n) {
    case 0:
      HWM_pvg_set_uart(UART, 12, 0, 7);
      HWM_pvg_set_uart(UART, 12, 4, 7);
      return 1;
    case 1:
      HWM_pvg_set_uart(UART, 12, 1, 7);
      HWM_pvg_set_uart(UART, 12, 4, 7);
      return 1;
    case 2: return 1;
    case 3: HWM_pvg_set_uart(UART, 12, 0, 7); return n;
    case 4: HWM_pvg_set_uart(UART, 12, 4, 7); return n;
    case 5: return serial_tx_test();
    case 6: HWM_pvg_put_uart(UART, reinterpret_cast<const void*>(BAD_BUF), 1); return n;
    // A call into data, refused here: the fault that the unit's memory protection takes.
    case 7: UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "call into non-executable data"); return 0;
    case 8: return 0;
    // A loop that never ends, ended where the kernel's run limit would end it.
    case 9: UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "run without a wait past the longest run"); return 0;
    case 10: return palette_15_is_cyan() ? 1 : 0;
    default: return 0;
  }
}

void hwm_test_lrus_online(char* out, uint32_t size) {
  const uint8_t mode = SYS_get_mode();
  uint32_t u[4];
  SYS_set_mode(MODE_DEMO);
  HWM_pvg_hsdb_set_sim_lrus_online(SIM_LRUS);
  u[0] = HWM_pvg_hsdb_get_lrus_online();
  HWM_pvg_hsdb_set_sim_lrus_online(0);
  u[1] = HWM_pvg_hsdb_get_lrus_online();
  SYS_set_mode(mode);
  HWM_pvg_hsdb_set_sim_lrus_online(SIM_LRUS);
  u[2] = HWM_pvg_hsdb_get_lrus_online();
  HWM_pvg_hsdb_set_sim_lrus_online(0);
  u[3] = HWM_pvg_hsdb_get_lrus_online();
  snprintf(out, size, "u1=0x%08x, u2=0x%08x, u3=0x%08x, u4=0x%08x", u[0], u[1], u[2], u[3]);
}

void cdp_pg_test_hwm_hndlr(cdp_ctx* ctx) { tst_list_page_hndlr(ctx, &DEF); }

}  // extern "C"
