// The UTL TEST and VERIFICATION TEST pages: utility checks stepped with ENT, and the
// type-verification tables of the software modules run from the softkeys.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "vrfy_tbl.h"

enum : uint32_t { TST_UTL_LINES = 25, TST_UTL_LINE_SIZE = 100, TST_UTL_STEPS = 7 };

// The UTL TEST page's data: the step (0 to 6), the updates since the step began, the state of
// the zlib self-test's random round trips and the text lines drawn (line n at y 30 n + 20).
struct tst_utl_page_data {
  uint32_t step;
  uint32_t updates;
  uint8_t rnd_state;
  char lines[TST_UTL_LINES][TST_UTL_LINE_SIZE];
};

enum : uint32_t {
  TST_VFY_ROWS = 108,
  TST_VFY_NAME_SIZE = 100,
  TST_VFY_TEXT_SIZE = 50,
  TST_VFY_SKEY_ROWS = 18,
  TST_VFY_UTL_ROWS = 11,
  TST_VFY_ATTR_NONE = 4129,
  TST_VFY_ATTR_PASS = 4133,
  TST_VFY_ATTR_FAIL = 4136,
};

// The verification popup page's data: its blanking list, its one waypoint entry field (the
// packed list the page registers and the field's data item) and the waypoint the field holds.
enum : uint32_t { TST_VFY_POP_LIST_SIZE = 48, TST_VFY_POP_NO_WPT = 0x3FFFF, TST_VFY_POP_W = 256, TST_VFY_POP_H = 256 };
struct tst_vfy_pop_page_data {
  uint8_t blank[TST_VFY_POP_LIST_SIZE];
  void* blank_data[1];
  uint8_t flds[TST_VFY_POP_LIST_SIZE];
  void* fld_data[1];
  uint32_t wpt;
  uint8_t clear;
};

// One row of a verification run: the type's name and whether it passed (non-zero).
using tst_vfy_row = vrfy_test_rslt_type;
static_assert(sizeof(tst_vfy_row) == 101 && sizeof(tst_vfy_row::name) == TST_VFY_NAME_SIZE);

// What the list shows for one row: its text and attribute code.
struct tst_vfy_item {
  char text[TST_VFY_NAME_SIZE + 8];
  uint16_t attr;
};

// The VERIFICATION TEST page's data: the result rows, the rows of the last run and its passes,
// the first row shown, and the prompt and total lines.
struct tst_vfy_page_data {
  tst_vfy_row rows[TST_VFY_ROWS];
  uint16_t test_cnt;
  uint16_t pass_cnt;
  uint16_t first;
  char lines[2][TST_VFY_TEXT_SIZE];
};

extern "C" {
void cdp_pg_test_utl_hndlr(cdp_ctx* ctx);
// The UTL TEST page's data while it is open, null otherwise.
tst_utl_page_data* cdp_pg_test_utl_data(void);

void cdp_pg_test_verify_hndlr(cdp_ctx* ctx);
tst_vfy_page_data* cdp_pg_test_verify_data(void);
// Runs softkey command cmd of the VERIFICATION TEST page on d: the rows, the counts and the total line.
void cdp_pg_test_verify_run(tst_vfy_page_data* d, uint8_t cmd);
// The list's item for row i of d.
void cdp_pg_test_verify_item(const tst_vfy_page_data* d, int32_t i, tst_vfy_item* out);
// The verification popup page: a 256 x 256 page of its own bitmap with one waypoint entry
// field, opened by the 2D data-field test page; keys go to the field.
void cdp_pg_test_verify_popup_hndlr(cdp_ctx* ctx);
// The utility validator primitives: eleven rows, their count in *cnt.
void cdp_pg_test_verify_utl(tst_vfy_row* rows, uint32_t* cnt);
}
