// The REG TEST page of the test-code application: its data, its screens as lists of texts and
// the text of a test's result.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "reg_pvg.h"

enum : uint32_t {
  TST_REG_SCREENS = 17,
  TST_REG_XFIL_MAX = 3000,
  TST_REG_RESULTS = 54,
  TST_REG_NOT_RUN = 0xDDDDDDDDu,
  TST_REG_TEXT_SIZE = 100,
  TST_REG_TEXT_MAX = 200,
  TST_REG_PATH_SIZE = 96,
};

// The page's data: the screen shown (0 to 16), the cross-fill entries read at open and the
// results of the tests (TST_REG_NOT_RUN until a test runs).
struct tst_reg_page_data {
  int32_t screen;
  int32_t xfil_cnt;
  reg_xfil_tag_info xfil[TST_REG_XFIL_MAX];
  int32_t results[TST_REG_RESULTS];
};
static_assert(sizeof(tst_reg_page_data) == 36224);

// One text of a screen: where it starts, its size and the text.
struct tst_reg_text {
  float x, y, size;
  char text[TST_REG_TEXT_SIZE];
};

extern "C" {
void cdp_pg_test_reg_hndlr(cdp_ctx* ctx);
// The text of a result: the error's name, "<not run>", or the number.
void cdp_pg_test_reg_result(int32_t code, char* out, uint32_t size);
// The texts of the data's current screen (its demonstrations run as they are built): the count
// written, at most max.
uint32_t cdp_pg_test_reg_screen(const tst_reg_page_data* d, tst_reg_text* out, uint32_t max);
// The page's data while it is open, null otherwise.
tst_reg_page_data* cdp_pg_test_reg_data(void);
}
