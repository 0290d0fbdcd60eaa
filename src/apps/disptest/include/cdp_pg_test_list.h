// The entry-list test pages of the test-code application (HWM TEST, MEM TEST): an entry list of
// numbered tests, the result of the last one chosen, and softkey banks of coverage self-tests.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { TST_LIST_RESULT_SIZE = 11, TST_LIST_LINE_SIZE = 100, TST_LIST_SKEY_ROWS = 48 };

// A page's data: the result text (10 characters, blanks at open), the text line (HWM TEST's
// unit-online check) and the chosen item of the entry list.
struct tst_list_page_data {
  char result[TST_LIST_RESULT_SIZE];
  char line[TST_LIST_LINE_SIZE];
  uint16_t index;
};

// What a result of a test shows.
enum : int32_t { TST_LIST_NONE = -1 };

// One entry-list page: its item texts, the test of an item (1 passed, TST_LIST_NONE no result,
// anything else failed), the coverage self-test of a softkey (0 to 39), the hook that every update
// runs, and the fault report of a softkey row the table has not got.
struct tst_list_page_def {
  const char* const* items;
  uint16_t item_cnt;
  int32_t (*run_item)(uint16_t item);
  int32_t (*run_cov)(int32_t test);
  void (*on_update)(tst_list_page_data* d);
  const char* src;
  uint32_t bad_row_line;
};

extern "C" {
void tst_list_page_hndlr(cdp_ctx* ctx, const tst_list_page_def* def);
// The open entry-list page's data, null when none is open.
tst_list_page_data* tst_list_page_data_of_open(void);

void cdp_pg_test_hwm_hndlr(cdp_ctx* ctx);
void cdp_pg_test_mem_hndlr(cdp_ctx* ctx);
// HWM TEST's case 0 to 10: 1 passed; anything else failed.
int32_t hwm_test_case(int32_t n);
// MEM TEST's case 0 to 7: 1 passed; anything else failed.
int32_t mem_test_fault(int32_t n);
// HWM TEST's unit-online line, made in demo mode and again in the current mode.
void hwm_test_lrus_online(char* out, uint32_t size);
}
