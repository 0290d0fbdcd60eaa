// The PVT TEST page: ENT runs the next of the six steps of the PVT state-set test, one per press,
// and after the sixth shows the start text again.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "pvt_test.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

// FONT is the number that FNT_get_fnt_hdr looks up; the two FLAG values are passed on to GFX_text
// through text().
enum : uint32_t { TICK_MS = 50, FONT = 14, CLR_GROUND = 0, CLR_TEXT = 16, FILL_SOLID = 3, FLAG_CENTRE = 1, FLAG_LEFT = 2 };
constexpr int16_t TEXT_X = 512, TEXT_Y = 40, START_X = 0, START_Y = 150;

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y, uint32_t flags) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, flags);
}

// Two counters steer the page: cur is the step to run now, next the one that ENT will run. With
// cur 0 and next set nothing is pending, so a repeated draw returns and leaves the finished step
// on the screen.
void draw(cdp_ctx* ctx, tst_pvt_page_data* d) {
  if (d->cur == 0 && d->next != 0) return;
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  // Without a font cur and next stay as they are, so a later draw tries the same step again.
  if (!font) return;
  text(c, font, "PVT Test Page", TEXT_X, TEXT_Y, FLAG_CENTRE);
  if (d->cur >= NAV_PVT_TEST_FIRST && d->cur <= NAV_PVT_TEST_LAST) {
    pvt_test_step(c, font, d->cur);
    // Clearing cur makes the step run once, not at every redraw.
    d->cur = 0;
    return;
  }
  d->next = 1;
  text(c, font, "Press ENTER to advance to the first test.", START_X, START_Y, FLAG_LEFT);
}

// From next = 1, ENT gives cur 1 and next 2. A press after the last step lifts cur past
// NAV_PVT_TEST_LAST, both go to 0, and the draw shows the start text and sets next to 1.
void key(cdp_ctx* ctx, tst_pvt_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k != TST_KEY_ENT) return;
  d->cur = d->next;
  ++d->next;
  if (d->cur > NAV_PVT_TEST_LAST) d->cur = d->next = 0;
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_pvt_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_pvt_page_data*>(d)); }

}  // namespace

extern "C" void cdp_pg_test_pvt_hndlr(cdp_ctx* ctx) {
  // The two wrappers above only cast the data pointer to the type whose size is given here.
  static const tst_tick_page_def DEF = {sizeof(tst_pvt_page_data), CDP_OP_DRAW, nullptr, nullptr, nullptr,
                                        key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

// The page under its shell name.
extern "C" void pvt_test_pg_hndlr(cdp_ctx* ctx) __attribute__((alias("cdp_pg_test_pvt_hndlr")));
