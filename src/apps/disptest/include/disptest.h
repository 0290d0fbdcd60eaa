// The test-code application: the display application of a display in test mode (process 21),
// with its display task 16 "CDP_test_code", which steps through the test pages of its 49-row
// page table, and its test-runner task 43 "TST_main", the partner of the kernel-service tests.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "gfx.h"
#include "tst_main.h"

enum : uint32_t {
  TST_PROC = 21,
  TST_TICK_MS = 66,
  TST_PAGE_W = 1024,
  TST_PAGE_H = 768,
  // The softkey bar's 26 rows at the foot of the screen lie over the page: a page draws above this.
  TST_SKEY_BAR_TOP = TST_PAGE_H - 26,
  TST_POOL = 4194308,
  // Texture memory of the composition window, where the GDI TEST page's own textures go (the
  // main test texture and the texture fonts that the loader test makes at every open).
  TST_CMP_TEX_MEM = 4 * 1024 * 1024,
  TST_PAGE_CNT = 49,
  TST_GRP_CNT = 2,
  TST_TITLE_SIZE = 43,
  TST_STTNG_CNT = 3,
};

// Page groups: the test pages that the knobs step through, and the popups that pages open.
enum : uint8_t { TST_GRP_TEST = 0, TST_GRP_POPUP = 1, TST_CHPTR_NONE = 0xFF };
enum : uint16_t { TST_TXT_EMPTY = 2973 };

// Softkey labels of numbers and banks: the resource library's digits "0" to "7", then the test
// pages' own run "8" to "40"; the bank keys "1-10", "11-20", "21-30" and "31-40".
enum : int16_t { TST_TXT_DIGIT_0 = 1402, TST_TXT_NUM_8 = 4824, TST_TXT_NUM_12 = 4840, TST_TXT_BANK_1 = 4869 };
enum : int { TST_TXT_NUM_MAX = 40, TST_TXT_BANKS = 4 };
// The label of the number n (0 to 40).
constexpr int16_t tst_num_txt(int n) {
  return static_cast<int16_t>(n <= 7 ? TST_TXT_DIGIT_0 + n : n <= 11 ? TST_TXT_NUM_8 + (n - 8) : TST_TXT_NUM_12 + (n - 12));
}
// The label of bank b (0 to 3), "1-10" to "31-40".
constexpr int16_t tst_bank_txt(int b) { return static_cast<int16_t>(TST_TXT_BANK_1 + b); }

// Rows of the page table that the shell names.
enum : uint32_t {
  TST_ROW_FIRST_TEST = 0,
  TST_ROW_PICTURE_VIEWER = 2,
  TST_ROW_SYNOPTICS = 5,
  TST_ROW_IOP = 8,
  TST_ROW_REG = 15,
  TST_ROW_GEO = 17,
  TST_ROW_FIL = 18,
  TST_ROW_RTL = 19,
  TST_ROW_MEM = 25,
  TST_ROW_CPU = 26,
  TST_ROW_HWM = 27,
  TST_ROW_SYS = 29,
  TST_ROW_TSK = 35,
  TST_ROW_LAST_TEST = 41,
  TST_ROW_CONFIRM = 44,
  TST_ROW_LIST = 45,
  TST_ROW_LIST2 = 46,
};

// Key codes as the display manager sends them.
enum : uint16_t {
  TST_KEY_CLR = 32,
  TST_KEY_ENT = 33,
  TST_KEY_FMS_PRESS = 40,
  TST_KEY_FMS_INNER = 56,
  TST_KEY_FMS_OUTER = 57,
};

// Messages of the shell.
enum : uint16_t {
  TST_OP_FLD_NTFY = 0x8039,
  TST_OP_FLD_EDIT_END = 0x8044,
  TST_OP_FLD_ACCEPT = 0x8047,
  TST_OP_SKEY_CMD = 0x805D,
  TST_OP_SKEY_BAR = 0x805E,
};

// One row of the page table. The handler is a native pointer; the row keeps the group and the
// title that the unit's 48-byte row holds.
struct tst_page_row {
  cdp_page_hndlr handler;
  uint8_t group;
  char title[TST_TITLE_SIZE];
};

struct tst_grp_row {
  uint8_t group;
  uint8_t chptr;
  uint16_t title_txt;
};

// One row of the per-page settings: the page and its two byte settings, kept in task memory.
struct tst_page_sttng_row {
  const char* title;
  uint8_t a;
  uint8_t b;
  uint32_t tag;
};

extern "C" {
extern const tst_page_row tst_page_tbl[TST_PAGE_CNT];
// The row count, the word that follows the rows on the unit.
extern const uint32_t tst_page_cnt;
extern const tst_grp_row tst_grp_tbl[TST_GRP_CNT];
extern tst_page_sttng_row tst_page_sttng[TST_STTNG_CNT];

// ---- the page list ----
void cdp_test_page_list_init(cdp_ctx* ctx);
bool cdp_test_page_list_step_page(cdp_ctx* ctx, int8_t steps);
bool cdp_test_page_list_step_grp(cdp_ctx* ctx, int8_t steps);
void cdp_test_page_list_set_crnt_page(cdp_page_hndlr handler);
cdp_page_hndlr cdp_test_page_list_get_crnt_page(uint8_t group);
// The group of a page of the table; a handler outside it is a fatal report.
uint8_t cdp_test_page_list_get_grp(cdp_page_hndlr handler);
void cdp_test_page_list_enable(cdp_page_hndlr handler, uint8_t on);
// The row of a handler, -1 when it is not in the table.
int32_t cdp_test_page_list_find_row(cdp_page_hndlr handler);

// ---- the shell's hooks around each message ----
void cdp_test_start_hook(cdp_ctx* ctx);
void cdp_test_glbl_init(void);
bool cdp_test_pre_dspch_hook(cdp_ctx* ctx);
void cdp_test_skey_hook(cdp_ctx* ctx);
void cdp_test_post_page_hook(cdp_ctx* ctx);
void cdp_test_unhandled_key_hook(cdp_ctx* ctx);
void cdp_test_focus_hook(cdp_ctx* ctx);

// ---- the application ----
// The module initialisation, once when the display task starts.
void cdp_test_mod_init_list(void);
// The display task's entry: waits for the start event, then runs the display event loop.
void cdp_test_task_main(void);
// A page's periodic update period in display ticks, rounded, 1 to 255.
void cdp_pg_set_updt_period(cdp_ctx* ctx, cdp_page_inst* page, uint32_t ms);
// A line of text at line n of a test page's canvas (x 20, y 20 + 30 n).
void nav_test_text_line(GFX_ctx* cnvs, const uint8_t* font, const char* text, int32_t n);
// A page of the table that only shows its title.
void cdp_test_title_pg_hndlr(cdp_ctx* ctx);
}
