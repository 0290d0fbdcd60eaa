// The CHT TEST page of the test-code application: a chart page that steps by itself through every
// chart of every airport of the chart index, checks each chart against the aviation database and
// against the chart task, and ends the application with a fault report at the first disagreement.
#pragma once
#include <cstdint>

#include "cdp_fld_cht.h"
#include "cdp_main.h"
#include "cht_intf.h"

enum : uint32_t {
  TST_CHT_TPC_LIST_MAX = 64,
  TST_CHT_TPC_TEXT_SIZE = 256,
  TST_CHT_TPC_APT_NONE = 0x3FFFF,
  TST_CHT_TPC_CATEGORIES = 4,
  TST_CHT_TPC_WAIT_MAX = 20,       // updates a chart may take to be drawn
  TST_CHT_TPC_UPDT_MS = 250,       // the automatic step's period
  TST_CHT_TPC_PAUSE_MS = 500,      // the wait after a key-down seen by the step
  // The chart area: 959 wide, and as high as the rows between the list line and the horizontal
  // scroll bar leave, which sits on the softkey bar (688 would put the bar and the area's last rows
  // under it).
  TST_CHT_TPC_VIEW_W = 959,
  TST_CHT_TPC_VIEW_H = 666,
  // Fault report lines.
  TST_CHT_TPC_LINE_APT = 1515,     // an airport of the chart index is not in the aviation database
  TST_CHT_TPC_LINE_CATEGORY = 1674,
  TST_CHT_TPC_LINE_NAME = 1703,    // the chart task names the matching item's chart differently
  TST_CHT_TPC_LINE_NO_MATCH = 1709,
  TST_CHT_TPC_LINE_INDEX = 1844,   // the chart index check failed on open
  TST_CHT_TPC_LINE_NOT_READY = 2544,
  TST_CHT_TPC_LINE_COUNT = 2578,   // charts shown for an airport differ from the index's count
};

// Softkey rows (the commands of 0x805D), after the 50 standard rows.
enum : uint8_t {
  TST_CHT_TPC_ROW_OPT = 50,
  TST_CHT_TPC_ROW_CHRT = 51,
  TST_CHT_TPC_ROW_WX = 56,
  TST_CHT_TPC_ROW_NOTAM = 57,
  TST_CHT_TPC_ROW_ALL = 58,
  TST_CHT_TPC_ROW_HEADER = 59,
  TST_CHT_TPC_ROW_PLAN = 60,
  TST_CHT_TPC_ROW_PROFILE = 61,
  TST_CHT_TPC_ROW_MINIMUMS = 62,
  TST_CHT_TPC_ROW_FIT = 63,
  TST_CHT_TPC_ROW_FULL = 64,
  TST_CHT_TPC_ROW_BACK = 65,
  TST_CHT_TPC_SECTION_NONE = 255,
};

// The page's data: the menu's availability bytes first, then the test's counters.
struct tst_cht_tpc_page_data {
  uint8_t avail[8];
  int32_t apt_idx;          // the chart index's airport record shown
  uint32_t apt_cnt;         // airports of the chart index; 0 switches the stepping off
  uint32_t apt_id;          // aviation-database id of the airport, TST_CHT_TPC_APT_NONE none
  char apt_ident[8];
  uint8_t category;         // 0 to 3
  int16_t chrt_cnt, chrt_idx;
  uint32_t apt_charts;      // charts shown for the airport in all categories
  uint32_t apt_expected;    // the airport's chart count in the chart index
  uint32_t ready, wait;     // updates since the chart request, chart view idle / busy
  uint32_t matches;         // matching chart items of the airport
  uint32_t pass_charts, pass_matches;
  uint32_t pass_start_ms;
  uint8_t pass_complete;
  uint8_t paused;
  uint8_t failed;           // a fault was reported: nothing is checked any more
  uint8_t night;
  double zoom;
  int16_t pan_x, pan_y;
  uint8_t section_key;      // TST_CHT_TPC_ROW_ALL .. _MINIMUMS, or TST_CHT_TPC_SECTION_NONE
  uint16_t remembered;      // the list index before an edit
  cdp_fld_cht_state view;
};

extern "C" {
void cdp_pg_test_cht_tpc_hndlr(cdp_ctx* ctx);
// The shown page's data, or null; its list texts, chart records and the chart items last asked.
const tst_cht_tpc_page_data* cdp_pg_test_cht_tpc_data(void);
const char* cdp_pg_test_cht_tpc_text(uint32_t i);
const cht_chrt_ent* cdp_pg_test_cht_tpc_rec(uint32_t i);
// The scroll bars last drawn: total, visible and first unit, vertical then horizontal (0s when
// no bar was drawn).
void cdp_pg_test_cht_tpc_bars(uint16_t* out6);
}
