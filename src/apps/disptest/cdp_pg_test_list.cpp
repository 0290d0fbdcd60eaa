// The entry-list test page shared by HWM TEST and MEM TEST: one entry list of the page's tests
// at (8, 39), the result text of the last test chosen ("PASSED", "FAILED", blanks for "NO TEST"),
// and four softkey banks of ten coverage self-tests each. Choosing an item runs its test.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_test_list.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  TICK_MS = 50,
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  LIST_STYLE = 0x0B,
  LIST_W = 300,
};
// Rows 0 to 3 are the bank keys, so bank b's own rows start at 4 + 11 * b: 4, 15, 26 and 37.
// skey_cmd undoes the same arithmetic, so a change here moves both ends.
enum : uint8_t { BANKS = 4, TESTS_PER_BANK = 10, BANK_ROW_FIRST = 4, BANK_ROWS = 11, LVL_BANKS = 13, POS_BACK = 12 };
enum : int16_t { TXT_BACK = 584 };
const char BLANKS[] = "          ";

constexpr int16_t NO_LABEL = static_cast<int16_t>(CDP_SKEY_NO_LABEL);
constexpr cdp_skey_row key(int16_t label, uint8_t pos, uint8_t level, uint8_t next = 0xFF) {
  return {label, 0, 0, 0, pos, 0xFF, level, next, 0};
}

// Rows 0 to 3 open the banks (levels 14 to 17); each bank has its ten tests at positions 1 to 10
// and BACK at 12.
struct skey_table {
  // The last row filled is 4 + 3 * 11 + 10 = 47, so at least 48 rows are needed. As the table is
  // built at compile time, a smaller size stops the build instead of writing past the end.
  cdp_skey_row rows[TST_LIST_SKEY_ROWS];
};
constexpr skey_table skey_rows() {
  skey_table t{};
  for (uint8_t b = 0; b < BANKS; ++b) t.rows[b] = key(tst_bank_txt(b), static_cast<uint8_t>(b + 1), LVL_BANKS, LVL_BANKS + 1 + b);
  for (uint8_t b = 0; b < BANKS; ++b) {
    const uint8_t first = static_cast<uint8_t>(BANK_ROW_FIRST + b * BANK_ROWS);
    const uint8_t level = static_cast<uint8_t>(LVL_BANKS + 1 + b);
    for (uint8_t i = 0; i < TESTS_PER_BANK; ++i) {
      // Labels count from 1 across all banks: bank 2, i = 4 gives number 25 in row 30, at level
      // 16.
      const int n = b * TESTS_PER_BANK + i + 1;
      t.rows[first + i] = key(tst_num_txt(n), static_cast<uint8_t>(i + 1), level);
    }
    // BACK takes the eleventh row of its bank and leads to level 13, where the bank keys are.
    t.rows[first + TESTS_PER_BANK] = key(TXT_BACK, POS_BACK, level, LVL_BANKS);
  }
  return t;
}
constexpr skey_table SKEYS = skey_rows();

// The entry list: one pick-list field of the page's items, its chosen item in the page data.
#pragma pack(push, 1)
struct list_fld {
  // Packed so that the position and the end mark follow the descriptor without padding; open
  // registers the three as one field list.
  cdp_fld_pick_list_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)
// Static because the page keeps using the list after open has returned. There is one copy,
// refilled with the definition's items at each open.
list_fld g_fld;
tst_list_page_data* g_open;

// x goes in the low half and y in the high half: (8, 39) gives 0x00270008. The casts to 16 bits
// keep a negative x out of y's half.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

void text(GFX_ctx* c, const char* t, int16_t x, int16_t y) {
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font) return;
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

// The ground is filled first, since it would cover the list and the texts if it came later. The
// field code gets an update message built here, not the one being dispatched.
void draw(cdp_ctx* ctx, cdp_page_inst* p, const tst_list_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  text(c, d->result, 8 + LIST_W + 20, 45);
  text(c, d->line, 8, 100);
  c->dirty = 1;
}

// TST_LIST_NONE leaves the previous text standing; of the other results only 1 counts as passed.
void set_result(tst_list_page_data* d, int32_t r) {
  if (r == TST_LIST_NONE) return;
  snprintf(d->result, sizeof d->result, "%s", r == 1 ? "PASSED" : "FAILED");
}

void open(cdp_ctx* ctx, cdp_page_inst* p, const tst_list_page_def* def) {
  auto* d = static_cast<tst_list_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_list_page_data), 1));
  // Stored before the null check, so a failed allocation also leaves no open page on record.
  g_open = d;
  if (!d) return;
  memset(d, 0, sizeof *d);
  snprintf(d->result, sizeof d->result, "%s", BLANKS);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  memset(&g_fld, 0, sizeof g_fld);
  g_fld.d.type = 0x42;
  g_fld.d.style = LIST_STYLE;
  g_fld.d.box_w = LIST_W;
  g_fld.d.cnt = static_cast<int16_t>(def->item_cnt);
  g_fld.d.items = def->items;
  g_fld.pos = pos_word(8, 39);
  g_fld.end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &g_fld);
  // The field's state is the index in the page data itself, so a choice made by the field code is
  // seen by choose without copying.
  p->fld_state[0] = &d->index;
  // Nothing selected: the inner knob keeps stepping the test pages until the tester selects the list.
  p->fld_sel = CDP_FLD_NONE;
  // The entry list chooses through the application's list popup.
  cdp_fld_sel_set_pop_pages(tst_page_tbl[TST_ROW_LIST].handler, nullptr);
  cdp_skey_init_page(ctx, SKEYS.rows, TST_LIST_SKEY_ROWS, LVL_BANKS, 0);
  SYS_set_skey_blt(1);
  // Sets the forty test keys to state 0; the bank keys and the BACK rows are passed over.
  for (uint8_t b = 0; b < BANKS; ++b)
    for (uint8_t i = 0; i < TESTS_PER_BANK; ++i) cdp_skey_set_state(ctx, static_cast<uint8_t>(BANK_ROW_FIRST + b * BANK_ROWS + i), 0);
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// A selected field gets the message first. If none is selected, or the field code leaves the
// message unhandled, the index is taken from the message bytes, low byte first: 5 then 1 gives
// 261.
void choose(cdp_ctx* ctx, cdp_page_inst* p, tst_list_page_data* d, const tst_list_page_def* def) {
  if (p->fld_sel != CDP_FLD_NONE) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (p->fld_sel == CDP_FLD_NONE || ctx->dspch_state != CDP_DSPCH_HANDLED)
    d->index = static_cast<uint16_t>(ctx->msg->data[CDP_FLD_SEL_CHOICE_AT - 8] | ctx->msg->data[CDP_FLD_SEL_CHOICE_AT - 7] << 8);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // An index past the items runs nothing and leaves the result text as it was.
  if (d->index >= def->item_cnt) return;
  // Item 0 is the "NO TEST" entry: it blanks the result and is not passed to run_item.
  if (d->index == 0)
    snprintf(d->result, sizeof d->result, "%s", BLANKS);
  else
    set_result(d, def->run_item(d->index));
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void skey_cmd(cdp_ctx* ctx, const tst_list_page_def* def, uint8_t row) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (row >= TST_LIST_SKEY_ROWS) {
    UTL_rpt_err(def->src, def->bad_row_line, UTL_RPT_FATAL, nullptr);
    return;
  }
  if (row < BANK_ROW_FIRST) return;
  // Row 17 gives (17 - 4) % 11 = 2 in bank 1, hence test 12, counted from 0 while its label counts
  // from 1. Row 14 gives 10, the BACK key, which runs nothing.
  const uint8_t in_bank = static_cast<uint8_t>((row - BANK_ROW_FIRST) % BANK_ROWS);
  if (in_bank >= TESTS_PER_BANK) return;
  const int32_t test = (row - BANK_ROW_FIRST) / BANK_ROWS * TESTS_PER_BANK + in_bank;
  def->run_cov(test);
}

}  // namespace

extern "C" {

// Null while no page is open, so callers have to check it.
tst_list_page_data* tst_list_page_data_of_open(void) { return g_open; }

void tst_list_page_hndlr(cdp_ctx* ctx, const tst_list_page_def* def) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_list_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (p) open(ctx, p, def);
      break;
    case CDP_OP_DRAW:
      if (!p) break;
      // Drawing is done only on update; a draw request just queues one ahead of other messages.
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && d && ctx->dspch_state != CDP_DSPCH_HANDLED && p->fld_sel != CDP_FLD_NONE) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
      break;
    case CDP_FLD_EV_SEL_CHOICE:
      if (p && d) choose(ctx, p, d, def);
      break;
    case TST_OP_SKEY_CMD:
      skey_cmd(ctx, def, ctx->msg->data[0]);
      break;
    case CDP_OP_UPDATE:
      // When the page's canvas cannot be selected, the definition's on_update is skipped along
      // with the drawing.
      if (!p || !d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      if (def->on_update) def->on_update(d);
      draw(ctx, p, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      // Cleared only if the closing page is the recorded one, so the data of another page opened
      // meanwhile stays reachable.
      if (d == g_open) g_open = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
