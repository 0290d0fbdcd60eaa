// The MRVDRV TEST page of the test-code application: the chart files of the card's test-chart
// directory in a list, the selected one in a chart view with the chart task's sections, the
// colour-table and file-check coverage test, a request burst (TEST1) and the chart-interface
// coverage test with the chart task stopped (TEST2).
#pragma once
#include <cstdint>

#include "cdp_fld_cht.h"
#include "cdp_main.h"
#include "cht_intf.h"

enum : uint32_t {
  TST_MRVDRV_LIST_MAX = 64,
  TST_MRVDRV_TEXT_SIZE = 100,
  TST_MRVDRV_LINE_COLOUR = 692,   // a mapped colour reads back differently
  TST_MRVDRV_LINE_FULL = 713,     // the colour table was not full after the coverage colours
  TST_MRVDRV_LINE_CRC = 723,      // the file check accepted no file
  // TEST2: a chart request answered although the chart task was told to stop.
  TST_MRVDRV_LINE_T2_8005 = 2259,
  TST_MRVDRV_LINE_T2_LIST = 2260,
  TST_MRVDRV_LINE_T2_NOTES = 2262,
  TST_MRVDRV_LINE_T2_RECT = 2264,
  TST_MRVDRV_LINE_T2_IDENTS = 2265,
  TST_MRVDRV_LINE_T2_FIND = 2266,
  TST_MRVDRV_LINE_T2_8007 = 2267,
  TST_MRVDRV_LINE_T2_AVBL = 2270,
  TST_MRVDRV_LINE_T2_POSN = 2273,
  TST_MRVDRV_LINE_T2_SHOW = 2274,
  TST_MRVDRV_LINE_T2_PAIR = 2276,
  TST_MRVDRV_LINE_T2_CONV = 2279,
  TST_MRVDRV_LINE_T2_RESTART = 2288,   // chart 0's extent not zero after the restart
  TST_MRVDRV_T2_WAIT_MS = 2000,        // the chart task's time to stop
  TST_MRVDRV_CHART_PROC = 25,          // the chart process ("sys_chartsvc.exe")
};
enum : uint8_t { TST_MRVDRV_SECTION_NONE = 255, TST_MRVDRV_CMD_ALL = 3, TST_MRVDRV_CMD_MINIMUMS = 7 };

// The page's data: its heading, the list (count and
// selected entry), the chart view's state and whether the charts are shown at all.
struct tst_mrvdrv_page_data {
  char title[16];
  uint16_t count;
  uint16_t sel;
  uint8_t charts_enabled;
  cdp_fld_cht_state view;
};

extern "C" {
void cdp_pg_test_mrvdrv_hndlr(cdp_ctx* ctx);
// The shown page's data, or null; its list texts and chart records.
const tst_mrvdrv_page_data* cdp_pg_test_mrvdrv_data(void);
const char* cdp_pg_test_mrvdrv_text(uint32_t i);
const cht_chrt_ent* cdp_pg_test_mrvdrv_rec(uint32_t i);
// The index kept for the next opening and the section command shown.
uint16_t cdp_pg_test_mrvdrv_remembered(void);
uint8_t cdp_pg_test_mrvdrv_section(void);
// The scroll bars last drawn: total, visible and first unit, vertical then horizontal (0s when no
// bar was drawn).
void cdp_pg_test_mrvdrv_bars(uint16_t* out6);
}
