// The RTL TEST page: the run-time library's tests 1 to 8 on the page canvas. ENT runs the next
// test (after the eighth the welcome screen comes again), SOFT 1 to SOFT 8 run a test directly
// and make it the next. Test 1 reports its zero divisor instead of dividing, and the page goes on.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "res_bank.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "rtl_test";
enum : uint32_t {
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  FLAG_CENTRE = 1,
  TICK_MS = 50,
  KEY_SOFT_1 = 15,
  KEY_SOFT_8 = 22,
};
enum : int32_t { TEST_LAST = 8 };

void text_in(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y, uint32_t flags) {
  if (!font) return;
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, flags);
}

void text(GFX_ctx* c, const char* t, int16_t x, int16_t y, uint32_t flags) {
  text_in(c, FNT_get_fnt_hdr(FONT), t, x, y, flags);
}

void draw(cdp_ctx* ctx, tst_rtl_page_data* d) {
  if (d->next != 0 && d->run == 0) return;
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  text(c, "RTL Test Page", 512, 40, FLAG_CENTRE);
  if (d->run != 0) {
    rtl_test_run(ctx, d->run, 0);
    if (d->run == TEST_LAST) {
      text(c, "Test finished.", 0, 225, FLAG_LEFT);
      text(c, "Press ENTER to repeat test.", 0, 250, FLAG_LEFT);
    }
    d->run = 0;
    return;
  }
  d->next = 1;
  text(c, "Press ENTER to advance to the first test.", 0, 150, FLAG_LEFT);
  text(c, "Or use softkeys for individual tests.", 0, 200, FLAG_LEFT);
}

void key(cdp_ctx* ctx, tst_rtl_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k >= KEY_SOFT_1 && k <= KEY_SOFT_8) {
    d->run = d->next = k - KEY_SOFT_1 + 1;
  } else if (k == TST_KEY_ENT) {
    if (d->next > TEST_LAST) {
      d->run = d->next = 0;
    } else {
      d->run = d->next;
      ++d->next;
    }
  } else {
    return;
  }
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_rtl_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_rtl_page_data*>(d)); }

}  // namespace

extern "C" {

// One run-time library test on a canvas. Test 1 would divide 5 by the divisor; a zero divisor is
// reported (severity 0, so the process keeps running) instead of dividing, as a division by zero
// on this host would end every task of the unit, not the one process. Every test then asks the
// tester to wait before the next one.
void rtl_test_step(GFX_ctx* c, const uint8_t* font, int32_t test, int32_t divisor) {
  if (!c) return;
  if (test == 1) {
    if (divisor == 0) {
      UTL_rpt_err(SRC, __LINE__, 0, "integer divide-by-zero: divisor 0");
    } else {
      volatile int32_t quotient = 5 / divisor;
      (void)quotient;
    }
    text_in(c, font, "Test 1 - Integer divide-by-zero", 0, 150, FLAG_LEFT);
  }
  text_in(c, font, "Please wait at least 35 seconds, then press enter to continue.", 0, 175, FLAG_LEFT);
}

void rtl_test_run(cdp_ctx* ctx, int32_t test, int32_t divisor) {
  if (!ctx) return;
  rtl_test_step(&ctx->cnvs, FNT_get_fnt_hdr(FONT), test, divisor);
}

void cdp_pg_test_rtl_hndlr(cdp_ctx* ctx) {
  static const tst_tick_page_def DEF = {sizeof(tst_rtl_page_data), CDP_OP_DRAW, nullptr, nullptr, nullptr,
                                        key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

// The page under its shell name.
void rtl_test_pg_hndlr(cdp_ctx* ctx) __attribute__((alias("cdp_pg_test_rtl_hndlr")));

}  // extern "C"
