// The FNT TEST page: sample characters of the resource library's raster fonts, four fonts at a
// time, in colours the first softkeys step, and two font queries by number.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

// Keeps the font group, colours, sample strings and last result in one page data block, which the
// shared number-page frame works on through the callbacks in DEF. Opening fills the block,
// softkeys change it and ask for an update, and draw repaints the whole page from it. Drawing
// changes nothing in the block, so a repaint can be repeated at will.
enum : uint32_t {
  GROUPS = 4,
  FONTS_PER_GROUP = 4,
  COLOURS = 22,
  TEXT_CLR = 16,
  BACK_CLR = 0,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  LINE_FONT = 14,
  FONT_NONE = 18,   // the first font past the library's last
};
constexpr int16_t SAMPLE_X = 25, SAMPLE_Y = 94, FONT_STEP = 160, LINE_STEP = 27;
// Both ends are inclusive, so the first row gives 64 characters. It starts at 1 because a zero
// byte would end the string.
const uint8_t RANGES[TST_FNT_SAMPLES][2] = {{1, 64}, {65, 96}, {97, 122}, {123, 174}};

tst_fnt_page_data* g_page;

void fill_samples(tst_fnt_page_data* d) {
  for (uint32_t j = 0; j < TST_FNT_SAMPLES; ++j) {
    uint32_t k = 0;
    // The test on k + 1 keeps one byte free for the terminator, cutting a range that is too long
    // for its buffer.
    for (uint32_t c = RANGES[j][0]; c <= RANGES[j][1] && k + 1 < sizeof d->samples[j]; ++c) d->samples[j][k++] = static_cast<char>(c);
    d->samples[j][k] = '\0';
  }
}

void reset(tst_fnt_page_data* d) {
  d->group = 0;
  d->text_clr = TEXT_CLR;
  d->back_clr = BACK_CLR;
}

// Test 0 passes when the lookup returns null, since FONT_NONE has no font. Test 1 prints only the
// low byte of the answer, so -1 would show as 255. Other numbers just clear the result.
void run(tst_fnt_page_data* d, uint32_t n) {
  memset(d->result, 0, sizeof d->result);
  if (n == 0)
    snprintf(d->result, sizeof d->result, "%s", FNT_get_fnt_hdr(FONT_NONE) ? "Get fnt hdr FAIL" : "Get fnt hdr PASSED");
  else if (n == 1)
    snprintf(d->result, sizeof d->result, "Pick font: %d", FNT_pick_font(9999, -1, 255) & 0xFF);
}

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y) {
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

void draw(cdp_ctx* ctx, const tst_fnt_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = d->back_clr;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  c->fg_color = d->text_clr;
  c->bg_color = d->back_clr;
  for (uint32_t i = 0; i < FONTS_PER_GROUP; ++i) {
    // Group 2 shows fonts 8 to 11. Sample row 2 of its second font lies at 160 + 54 + 94 = 308.
    const uint8_t* font = FNT_get_fnt_hdr(FONTS_PER_GROUP * d->group + i);
    if (!font) break;
    for (uint32_t j = 0; j < TST_FNT_SAMPLES; ++j)
      text(c, font, d->samples[j], SAMPLE_X, static_cast<int16_t>(FONT_STEP * i + LINE_STEP * j + SAMPLE_Y));
  }
  const uint8_t* font = FNT_get_fnt_hdr(LINE_FONT);
  if (!font) return;
  char num[12];
  snprintf(num, sizeof num, "%lu", static_cast<unsigned long>(d->num));
  const char* lines[] = {d->title, d->result, num, d->range};
  for (int32_t i = 0; i < 4; ++i) nav_test_text_line(c, font, lines[i], i);
}

void init(cdp_ctx*, void* vd, const void*) {
  auto* d = static_cast<tst_fnt_page_data*>(vd);
  reset(d);
  fill_samples(d);
  snprintf(d->range, sizeof d->range, "Character range displayed: 0x00 - 0xAE");
  snprintf(d->title, sizeof d->title, "FNT TEST PAGE");
}

void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_fnt_page_data*>(d)); }

// The first softkeys step the group and the colours before they act as digits.
void skey(cdp_ctx* ctx, void* vd, uint8_t cmd, const void*) {
  auto* d = static_cast<tst_fnt_page_data*>(vd);
  if (cmd == 0) d->group = (d->group + 1) % GROUPS;
  if (cmd == 1) d->text_clr = static_cast<uint8_t>((d->text_clr + 1) % COLOURS);
  // Colours wrap from 21 to 0. The same command still goes on to tst_num_step below.
  if (cmd == 2) d->back_clr = static_cast<uint8_t>((d->back_clr + 1) % COLOURS);
  uint32_t n = 0;
  if (tst_num_step(&d->num, cmd, &n)) {
    cdp_main_send_op(ctx, ctx->cur, CDP_OP_DRAW);
    run(d, n);
  } else if (cmd == TST_NUM_CMD_CLEAR) {
    // Clearing restores the group and colours but leaves the last result text in place.
    reset(d);
  }
  // Sent last, so the repaint it asks for finds the new result and colours already stored.
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

tst_fnt_page_data* cdp_pg_test_fnt_data(void) { return g_page; }

void cdp_pg_test_fnt_hndlr(cdp_ctx* ctx) {
  static const tst_num_page_def DEF = {sizeof(tst_fnt_page_data), reinterpret_cast<void**>(&g_page), init, draw_page,
                                       skey, nullptr, nullptr};
  tst_num_page_frame(ctx, DEF);
}

}  // extern "C"
