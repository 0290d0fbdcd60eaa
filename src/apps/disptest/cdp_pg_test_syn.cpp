// The SYNOPTICS test page: the synoptics library's drawing records exercised on the display
// window. The page builds a symbol (a cross in a circle) and a page list of every record kind
// around the centre of the display, each shown while its condition holds; its softkeys hide and
// show the conditional records, modify and restore them in place, rebuild the page list with
// other tables, and rewrite records with the builder of another kind, which the library refuses
// with its fatal report.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cdp_synoptics.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "gdi_usr.h"
#include "sys_usr.h"

namespace {

// Opening the page builds the symbol first, then the page list that calls it, and keeps pointers
// to seven of the list's records in the page data. A softkey command can flip the hide flag,
// rewrite records through those pointers or begin a new list, and an update is then queued. The
// update refreshes g_sys_word, paints the window black and has the library draw the list. The hide
// flag reaches the drawing through cdp_pg_test_syn_cond, which answers condition rows 31 and 33.
// Positions tie the tables together: LOGIC names SRCS entries by index, and label i is drawn under
// condition i.
enum : uint16_t { ALW = CDP_SYN_ALWAYS, COND_HIDE = 33, CONDS = 36 };
enum : uint32_t { BLACK = 0xFF000000u, YELLOW = 0xFFFFFF00u, CYAN = 0xFF00FFFFu, GREEN = 0xFF00FF00u, SYS_WORD = 65, TEXTURE = 35 };
enum : int32_t { PRIM_LINES = 45, PRIM_LINE_STRIP = 46 };
constexpr float ORIGIN_X = 512, ORIGIN_Y = 384, LABEL_H = 12, HEAD_H = 15;

using syn_data = tst_syn_page_data;

// The value table: constants, the discrete and analog inputs, the keystick alert, condition 0
// and the system word.
const int32_t ZERO = 0;
const float ONE = 1.0f;
const uint16_t DSCRT = 27, ANLG = 4;
const int32_t COND_0 = 0;
const char ALERT[] = "PFD1 KEYSTK";
int32_t g_sys_word;
// Conditions name these entries by position: 0 is ZERO, 1 is ONE, 2 the discrete, up to 8 for
// g_sys_word. A new entry belongs at the end, as one put in the middle would shift the operands of
// every later row.
const cdp_syn_src SRCS[] = {
    {CDP_SYN_SRC_I32, &ZERO},  {CDP_SYN_SRC_F32, &ONE},       {CDP_SYN_SRC_DSCRT, &DSCRT},
    {CDP_SYN_SRC_DSCRT_INV, &DSCRT}, {CDP_SYN_SRC_ANLG, &ANLG}, {CDP_SYN_SRC_ALRT, ALERT},
    {CDP_SYN_SRC_ALRT_INV, ALERT}, {CDP_SYN_SRC_COND, &COND_0}, {CDP_SYN_SRC_I32, &g_sys_word},
};
// Handed over in a separate call after the list is begun, since cdp_syn_begin_page_list takes a
// count for the conditions but none for the sources.
constexpr uint16_t SRC_CNT = sizeof SRCS / sizeof SRCS[0];

// The comparisons of each block of eight constant conditions, in order.
constexpr uint8_t OPS[8] = {CDP_SYN_GT, CDP_SYN_LT, CDP_SYN_GE, CDP_SYN_LE, CDP_SYN_AND, CDP_SYN_OR, CDP_SYN_EQ, CDP_SYN_NE};
const char* const OP_TXT[8] = {">", "<", ">=", "<=", "and", "or", "==", "!="};

struct cond_table {
  cdp_syn_cond rows[CONDS];
};
cond_table logic() {
  cond_table t{};
  const uint16_t operands[3][2] = {{1, 0}, {0, 1}, {1, 1}};
  // Rows 0 to 7 compare 1 with 0, rows 8 to 15 compare 0 with 1, and rows 16 to 23 compare 1 with
  // 1. Row 9, for example, is block 1 with comparison 1, so it tests 0 < 1 and holds.
  for (uint32_t blk = 0; blk < 3; ++blk)
    for (uint32_t i = 0; i < 8; ++i) t.rows[blk * 8 + i] = {operands[blk][0], operands[blk][1], OPS[i]};
  // From here the first operand is a live source and the second a constant: entry 1 is 1.0 and
  // entry 0 is 0. Row 26 therefore reads "analog input > 1" and row 30 "system word != 0".
  t.rows[24] = {2, 1, CDP_SYN_EQ};
  t.rows[25] = {3, 1, CDP_SYN_EQ};
  t.rows[26] = {4, 1, CDP_SYN_GT};
  t.rows[27] = {5, 1, CDP_SYN_EQ};
  t.rows[28] = {6, 1, CDP_SYN_EQ};
  t.rows[29] = {7, 1, CDP_SYN_EQ};
  t.rows[30] = {8, 0, CDP_SYN_NE};
  // The callback answers rows 31 and 33 by row number, so neither can move without its case in
  // cdp_pg_test_syn_cond. Row 33 must also stay equal to COND_HIDE.
  t.rows[31] = {0, 0, CDP_SYN_CALLBACK};
  t.rows[32] = {2, 0, CDP_SYN_INVALID};
  t.rows[33] = {0, 0, CDP_SYN_CALLBACK};
  t.rows[34] = {2, 2, CDP_SYN_OR};
  t.rows[35] = {2, 2, CDP_SYN_AND};
  return t;
}
const cond_table LOGIC = logic();

// The one-condition tables of the rebuilt page lists.
const cdp_syn_cond LOGIC_2[] = {{1, 0, CDP_SYN_GT}};
// Made for SRCS_3, where it compares 1.0 with 2.0 and holds. LOGIC_2 goes with SRCS instead and
// compares 1.0 with 0, which holds too.
const cdp_syn_cond LOGIC_3[] = {{0, 1, CDP_SYN_LT}};
const float TWO = 2.0f;
const cdp_syn_src SRCS_3[] = {{CDP_SYN_SRC_F32, &ONE}, {CDP_SYN_SRC_F32, &TWO}};

// The labels of the logic table.
struct label {
  char text[16];
  float x, y;
};
struct label_table {
  label rows[CONDS];
  uint32_t n;
};
label_table labels() {
  label_table t{};
  const char* const a[3] = {"l", "0", "1"};
  const char* const b[3] = {"0", "1", "1"};
  const float xs[3] = {-502, -442, -382};
  for (uint32_t blk = 0; blk < 3; ++blk)
    for (uint32_t i = 0; i < 8; ++i) {
      // Labels are appended in the order of the condition rows, because build_page uses a label's
      // index as its condition. Label 9 reads "0 < 1" and stands at x -442, y 215 + 15 = 230.
      label& l = t.rows[t.n++];
      snprintf(l.text, sizeof l.text, "%s %s %s", a[blk], OP_TXT[i], b[blk]);
      l.x = xs[blk];
      l.y = 215.0f + 15.0f * static_cast<float>(i);
    }
  // These nine follow the order of rows 24 to 32, not their order on the display: "DISCRETE INV"
  // comes last for row 32, yet its y of 230 puts it between 215 and 245. With the 24 above, n ends
  // at 33, so no label uses COND_HIDE.
  const label more[] = {{"DISCRETE ON", -100, 200}, {"DISCRETE OFF", -100, 215}, {"ANLG > 1", -100, 245},
                        {"ALERT ON", -100, 260},    {"ALERT OFF", -100, 275},    {"LG ON", -100, 290},
                        {"WORD != 0", -100, 305},   {"BLINK", -100, 320},        {"DISCRETE INV", -100, 230}};
  for (const label& l : more) t.rows[t.n++] = l;
  return t;
}
const label_table LABELS = labels();

// The softkeys: "1", "2", "3" and "TEST" on level 0; "1" to "11" and "BACK" on level 1 (the
// resource library's digits "0" to "7", then its "8" to "11").
enum : int16_t { TXT_TEST = 4066, TXT_BACK = 584 };
// The default for next is 0xFF rather than 0, because 0 is a real level: "TEST" leads to level 1
// and "BACK" to level 0.
constexpr cdp_skey_row key(int16_t label, uint8_t pos, uint8_t level, uint8_t next = 0xFF) {
  return {label, 0, 0, 0, pos, 0xFF, level, next, 0};
}
constexpr int16_t digit(int n) { return tst_num_txt(n); }
const cdp_skey_row SKEYS[] = {
    key(digit(1), 1, 0),   key(digit(2), 2, 0),   key(digit(3), 3, 0),   key(TXT_TEST, 8, 0, 1),
    key(digit(1), 1, 1),   key(digit(2), 2, 1),   key(digit(3), 3, 1),   key(digit(4), 4, 1),
    key(digit(5), 5, 1),   key(digit(6), 6, 1),   key(digit(7), 7, 1),   key(digit(8), 8, 1),
    key(digit(9), 9, 1),   key(digit(10), 10, 1), key(digit(11), 11, 1), key(TXT_BACK, 12, 1, 0),
};
constexpr uint8_t SKEY_ROWS = sizeof SKEYS / sizeof SKEYS[0];

// Gives null without a page, and also when the page has no data, so callers test one pointer for
// both cases.
syn_data* data_of(const cdp_page_inst* p) { return p ? static_cast<syn_data*>(p->data) : nullptr; }

void build_symbol(syn_data* d) {
  cdp_syn_begin_symbols();
  // Taken after the symbol section is begun and before the first push, so it marks where this
  // symbol's records start. Taken later, it would point past part of the symbol.
  d->symbol = cdp_syn_list_end();
  // The four vertices are used in pairs: the first two give the vertical stroke, the last two the
  // horizontal one.
  cdp_syn_push_begin(PRIM_LINES, 2, ALW, nullptr);
  cdp_syn_push_vertex(0, -15);
  cdp_syn_push_vertex(0, 15);
  cdp_syn_push_vertex(-15, 0);
  cdp_syn_push_vertex(15, 0);
  cdp_syn_push_end_group();
  cdp_syn_push_arc(0, 0, 0, 360, 15, 2, ALW, nullptr);
  cdp_syn_end_symbol();
}

void build_page(syn_data* d) {
  cdp_syn_begin_page_list(SRCS, LOGIC.rows, d->results, CONDS, cdp_pg_test_syn_cond);
  cdp_syn_set_src_cnt(SRC_CNT);
  // Later coordinates count from the centre of the display. The heading at (-50, -379), for
  // example, lands at (462, 5) in the window.
  cdp_syn_push_translate(ORIGIN_X, ORIGIN_Y);
  cdp_syn_push_color(YELLOW, ALW, nullptr);
  cdp_syn_push_call(d->symbol, 0, 0, ALW);
  d->prim = cdp_syn_push_begin(PRIM_LINE_STRIP, 3, COND_HIDE, nullptr);
  cdp_syn_push_vertex(-400, -300);
  cdp_syn_push_vertex(-400, -250);
  cdp_syn_push_vertex(-350, -250);
  cdp_syn_push_vertex(-350, -300);
  cdp_syn_push_end_group();
  d->arc = cdp_syn_push_arc(-250, -300, 180, 320, 25, 2, COND_HIDE, nullptr);
  d->heading = cdp_syn_push_text(-50, -379, "SYNOPTICS TEST", HEAD_H, COND_HIDE, nullptr);
  d->texture = cdp_syn_push_bitmap(TEXTURE, -150, -300, 100, 50, COND_HIDE, nullptr);
  // The turn is about (100, -300), the point where the symbol is called two records further on.
  // The rotate of 0 after that call has the same condition, so both apply or neither does.
  d->rotation = cdp_syn_push_rotate(45, 100, -300, COND_HIDE, nullptr);
  d->rect = cdp_syn_push_rect(-50, 0, 20, 20, 0.5f, 0.5f, COND_HIDE, nullptr);
  cdp_syn_push_call(d->symbol, 100, -300, COND_HIDE);
  cdp_syn_push_rotate(0, 0, 0, COND_HIDE, nullptr);
  // The smooth line that follows is unconditional. While COND_HIDE fails, this colour is skipped
  // and the line keeps the yellow set at the top of the list.
  d->color = cdp_syn_push_color(CYAN, COND_HIDE, nullptr);
  cdp_syn_push_smooth_line(1, 200, -300, 250, 0, ALW);
  cdp_syn_push_begin(PRIM_LINES, 2, ALW, nullptr);
  cdp_syn_push_dashed_line(200, 0, 200, 200, 8, 0.7f);
  cdp_syn_push_dashed_line(200, 200, 300, 200, 5, 0.3f);
  cdp_syn_push_end_group();
  cdp_syn_push_color(YELLOW, ALW, nullptr);
  // The index is passed as the condition, so a label appears when the comparison it spells out is
  // true.
  for (uint32_t i = 0; i < LABELS.n; ++i)
    cdp_syn_push_text(LABELS.rows[i].x, LABELS.rows[i].y, LABELS.rows[i].text, LABEL_H, static_cast<uint16_t>(i), nullptr);
  cdp_syn_push_vertex(10, 10);
  cdp_syn_push_end_list();
}

// The kept records as they are at open (restore) or changed (modify).
void set_kept(syn_data* d, bool modified) {
  // A record pointer as the last argument rewrites that record in place, where null appends a new
  // one. Each builder must match the kind of the record it is given, and the arguments outside the
  // conditionals must repeat those in build_page, or restoring would not bring back the opening
  // picture.
  cdp_syn_push_begin(PRIM_LINE_STRIP, modified ? 1.0f : 3.0f, COND_HIDE, d->prim);
  cdp_syn_push_arc(-250, -300, modified ? 90 : 180, 320, 25, 2, COND_HIDE, d->arc);
  cdp_syn_push_text(-50, -379, modified ? "SYNOPTICS TEST - MODIFIED ELEMENT" : "SYNOPTICS TEST", HEAD_H, COND_HIDE,
                    d->heading);
  cdp_syn_push_bitmap(TEXTURE, -150, -300, 100, modified ? 150 : 50, COND_HIDE, d->texture);
  cdp_syn_push_rotate(modified ? 60 : 45, 100, -300, COND_HIDE, d->rotation);
  cdp_syn_push_color(modified ? GREEN : CYAN, COND_HIDE, d->color);
  cdp_syn_push_rect(-50, modified ? -20 : 0, 20, 20, 0.5f, 0.5f, COND_HIDE, d->rect);
}

// A page list of one text: the tables given, no further records.
void rebuild_with_text(const cdp_syn_src* srcs, uint16_t src_cnt, const cdp_syn_cond* conds, uint16_t n,
                       cdp_syn_cond_fn cb, uint8_t* results, const char* text) {
  // The new list reuses the page's results array, so n may not exceed the CONDS entries build_page
  // uses.
  cdp_syn_begin_page_list(srcs, conds, results, n, cb);
  cdp_syn_set_src_cnt(src_cnt);
  cdp_syn_push_translate(ORIGIN_X, ORIGIN_Y);
  if (text) cdp_syn_push_text(-50, -379, text, HEAD_H, ALW, nullptr);
  cdp_syn_push_end_list();
}

void run_cmd(syn_data* d, uint8_t cmd) {
  // The command is the softkey's row in SKEYS: rows 0 to 2 are the keys of level 0, and rows 4 to
  // 14 are "1" to "11" of level 1. Rows 3 and 15, "TEST" and "BACK", only change level and fall to
  // the default.
  switch (cmd) {
    // No record is touched: condition 33 reads the flag when the list is next drawn.
    case 0: d->hide = d->hide ? 0 : 1; break;
    case 1: set_kept(d, true); break;
    case 2: set_kept(d, false); break;
    // Cases 4 to 9 and 14 pair a builder with a record of another kind, here a line group with the
    // arc's record.
    case 4: cdp_syn_push_begin(PRIM_LINES, 1, COND_HIDE, d->arc); break;
    case 5: cdp_syn_push_arc(0, 0, 0, 90, 10, 1, COND_HIDE, d->heading); break;
    case 6: cdp_syn_push_text(0, 0, "X", HEAD_H, COND_HIDE, d->texture); break;
    case 7: cdp_syn_push_bitmap(TEXTURE, 0, 0, 10, 10, COND_HIDE, d->rotation); break;
    case 8: cdp_syn_push_rotate(30, 0, 0, COND_HIDE, d->color); break;
    case 9: cdp_syn_push_color(GREEN, COND_HIDE, d->prim); break;
    case 10: rebuild_with_text(SRCS, SRC_CNT, LOGIC.rows, CONDS, nullptr, d->results, "SYNOPTICS NULL"); break;
    case 11: rebuild_with_text(SRCS, SRC_CNT, LOGIC_2, 1, cdp_pg_test_syn_cond, d->results, "SYNOPTICS LOGIC"); break;
    // SRCS_3 and LOGIC_3 belong together: the count of 2 matches SRCS_3, and the condition's
    // operands 0 and 1 are its two entries.
    case 12: rebuild_with_text(SRCS_3, 2, LOGIC_3, 1, cdp_pg_test_syn_cond, d->results, "SYNOPTICS LOGIC"); break;
    case 13: rebuild_with_text(SRCS, SRC_CNT, LOGIC.rows, CONDS, cdp_pg_test_syn_cond, d->results, nullptr); break;
    case 14: cdp_syn_push_rect(0, 0, 1, 1, 0, 0, COND_HIDE, d->prim); break;
    default: break;
  }
}

// The page's window made current and filled black: the fill opens the page's drawing.
void fill_black(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_cnvs_utl_sel_page(ctx, p);
  gdi_usr_color_u32(BLACK);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(0, 0, 0);
  gdi_usr_vertex3f(p->w, 0, 0);
  gdi_usr_vertex3f(p->w, p->h, 0);
  gdi_usr_vertex3f(0, p->h, 0);
  gdi_usr_end();
}

void draw(cdp_ctx* ctx) {
  uint32_t w = 0;
  // Must come before cdp_syn_draw_page, because row 30 reads g_sys_word through SRCS. When the
  // call fails, the previous value stays.
  if (sys_usr_var_ctrl(SYS_WORD, &w) >= 0) g_sys_word = static_cast<int32_t>(w);
  fill_black(ctx, ctx->cur);
  cdp_syn_draw_page(ctx);
  ctx->redraw = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<syn_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(syn_data), 0));
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_CMP);
  p->fld_sel = CDP_FLD_NONE;
  cdp_skey_init_page(ctx, SKEYS, SKEY_ROWS, 0, 0);
  SYS_set_skey_blt(1);
  if (d) {
    // Zeroing leaves hide at 0, so the conditional records start out shown. The symbol has to be
    // built before the page, which stores calls to d->symbol.
    memset(d, 0, sizeof *d);
    build_symbol(d);
    build_page(d);
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

// Returns 1 to show a record and 0 to hide it. Row 33 needs the current page's data and gives 0
// without it; a row with no case here also gives 0.
uint8_t cdp_pg_test_syn_cond(cdp_ctx* ctx, uint16_t row) {
  switch (row) {
    case 31: return cdp_main_focus();
    case COND_HIDE: {
      const syn_data* d = ctx ? data_of(ctx->cur) : nullptr;
      return d && !d->hide ? 1 : 0;
    }
    default: return 0;
  }
}

void cdp_pg_test_syn_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  syn_data* d = data_of(p);
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      if (d) draw(ctx);
      break;
    case TST_OP_SKEY_CMD:
      if (!d) break;
      run_cmd(d, ctx->msg->data[0]);
      // A command changes just the flag or the records, so this update is what brings the change
      // to the display.
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      break;
    default:
      break;
  }
}

}  // extern "C"
