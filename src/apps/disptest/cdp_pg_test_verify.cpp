// The VERIFICATION TEST page: a softkey runs the type-verification table of one software module,
// or the utility validator primitives, and the page lists every row with "PASS" or "FAIL" and a
// total line. Both FMS knobs scroll the list (the inner one while the list has rows, so that it
// steps the pages past an empty list). A run never fills more than the page's rows.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_test_utl.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_copy.h"
#include "utl_rpt.h"
#include "vrfy_tbl.h"

namespace {

const char SRC[] = "cdp_pg_test_verify";
// With these values the rows start at y = 80 and the 26th lies at 80 + 25 * 24 = 680.
enum : uint32_t {
  LINE_BAD_CMD = 957,
  TICK_MS = 50,
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FLAG_LEFT = 2,
  FILL_SOLID = 3,
  LIST_X = 20,
  LIST_Y = 80,
  ROW_H = 24,
  ROWS_SHOWN = 26,
  RESULT_X = 520,
};
// CMD_UTL is the index of the UTL key in SKEYS and of its entry in RUNS; moving that row means
// changing this number too.
enum : uint8_t { LVL_1 = CDP_SKEY_LVL_OWN, LVL_2 = CDP_SKEY_LVL_OWN + 1, CMD_UTL = 12, SELECTABLE_ROWS = 8 };
// The labels: "GPS" and "BACK" of the resource library, "MORE" and the module keys of the test
// pages' own run.
enum : int16_t { TXT_GPS = 2037, TXT_BACK = 584, TXT_MORE = 4838 };
// Consecutive identifiers from 4874 to 4888, in the order of the resource texts. GPS has its own
// identifier outside this run, so it is missing here although it has a key.
enum : int16_t {
  TXT_CDP = 4874, TXT_FCS, TXT_TKR, TXT_HWM, TXT_IOP, TXT_MON, TXT_SYS, TXT_ADB,
  TXT_MPM, TXT_REG, TXT_UTL, TXT_GEO, TXT_PRX, TXT_PVT, TXT_SIM,
};
const char PROMPT[] = "Press softkeys to run verification tests";

// Only MORE and BACK pass a next level; the other keys keep the default of 0xFF.
constexpr cdp_skey_row key(int16_t label, uint8_t pos, uint8_t level, uint8_t next = 0xFF) {
  return {label, 0, 0, 0, pos, 0xFF, level, next, 0};
}
// The row index is the command, not the key position: UTL sits at position 1 of the second level
// but is command 12. RUNS must therefore keep the same order, including entries for GPS, MORE and
// BACK, which run nothing.
const cdp_skey_row SKEYS[TST_VFY_SKEY_ROWS] = {
    key(TXT_CDP, 1, LVL_1), key(TXT_FCS, 2, LVL_1),  key(TXT_GPS, 3, LVL_1), key(TXT_TKR, 4, LVL_1),
    key(TXT_HWM, 5, LVL_1), key(TXT_IOP, 6, LVL_1),  key(TXT_MON, 7, LVL_1), key(TXT_SYS, 8, LVL_1),
    key(TXT_ADB, 9, LVL_1), key(TXT_MPM, 10, LVL_1), key(TXT_REG, 11, LVL_1), key(TXT_MORE, 12, LVL_1, LVL_2),
    key(TXT_UTL, 1, LVL_2), key(TXT_GEO, 2, LVL_2),  key(TXT_PRX, 3, LVL_2), key(TXT_PVT, 4, LVL_2),
    key(TXT_SIM, 5, LVL_2), key(TXT_BACK, 12, LVL_2, LVL_1),
};

// Fills up to n rows. The page ignores the returned bool and counts the pass flags in the rows
// instead.
typedef bool (*vfy_fn)(tst_vfy_row* rows, uint32_t n);
struct vfy_run {
  vfy_fn fn;  // null: nothing runs
  // Both the number of rows asked of fn and the total shown, so it has to match what fn fills.
  uint32_t entries;
};
// By softkey command; the UTL row is the page's own primitive test.
const vfy_run RUNS[TST_VFY_SKEY_ROWS] = {
    {vfy_tbl_cdp, 24}, {vfy_tbl_fcs, 1},  {nullptr, 0},     {vfy_tbl_tkr, 7},  {vfy_tbl_hwm, 7},  {vfy_tbl_iop, 108},
    {vfy_tbl_mon, 1},  {vfy_tbl_sys, 36}, {vfy_tbl_adb, 2}, {vfy_tbl_mpm, 2},  {vfy_tbl_reg, 30}, {nullptr, 0},
    {nullptr, 11},     {vfy_tbl_geo, 1},  {vfy_tbl_prx, 2}, {vfy_tbl_pvt, 1},  {vfy_tbl_sim, 2},  {nullptr, 0},
};

tst_vfy_page_data* g_page;

// ---- the utility primitives ----

bool copy_bytes_ok() {
  // The alignment makes offset 0 truly aligned and offset 1 truly misaligned, so the loops cover
  // all four pairings for each size.
  alignas(8) uint8_t ones[16];
  memset(ones, 0xFF, sizeof ones);
  bool ok = true;
  const uint32_t sizes[] = {1, 2, 4, 8};
  for (uint32_t n : sizes)
    for (uint32_t src_off = 0; src_off < 2; ++src_off)
      for (uint32_t dst_off = 0; dst_off < 2; ++dst_off) {
        // Longer than the largest copy at offset 1, so bytes written outside the target show up.
        // For n = 4 and dst_off = 1, bytes 1 to 4 must be 0xFF and the other twenty 0.
        alignas(8) uint8_t dst[24] = {};
        UTL_copy_bytes(dst + dst_off, ones + src_off, n);
        for (uint32_t i = 0; i < sizeof dst; ++i) ok = ok && dst[i] == (i >= dst_off && i < dst_off + n ? 0xFF : 0);
      }
  // The reverse of the loops above: zeros copied over ones, into words instead of bytes.
  uint32_t pair[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};
  const uint8_t zeros[16] = {};
  UTL_copy_bytes(pair, zeros, 8);
  return ok && pair[0] == 0 && pair[1] == 0 && pair[2] == 0;
}

// The last argument is the mode: 0 only checks, 1 replaces a bad value with the default, 2 sets
// the default even over a good value. The other primitives are tested on the same three modes.
bool boolean_ok() {
  uint8_t v = 1;
  bool ok = UTL_verify_boolean(&v, 0, 0) == 0;
  v = 255;
  ok = ok && UTL_verify_boolean(&v, 0, 0) == UTL_VERIFY_ABOVE;
  // Relies on v still being 255, which also proves that the check in mode 0 left it alone.
  ok = ok && UTL_verify_boolean(&v, 0, 1) == UTL_VERIFY_FIXED && v == 0;
  v = 1;
  ok = ok && UTL_verify_boolean(&v, 0, 1) == 0 && v == 1;
  return ok && UTL_verify_boolean(&v, 0, 2) == UTL_VERIFY_FIXED && v == 0;
}

template <typename T, typename F>
bool real_ok(F verify) {
  const T zero = 0;
  T v = 1;
  bool ok = verify(&v, 0) == 0;
  // Infinity is also above the upper limit of 1, so this passes only if the verifier tests for
  // finiteness before the range.
  v = static_cast<T>(INFINITY);
  ok = ok && verify(&v, 0) == UTL_VERIFY_NOT_FINITE;
  v = 2;
  ok = ok && verify(&v, 0) == UTL_VERIFY_ABOVE;
  v = -1;
  ok = ok && verify(&v, 0) == UTL_VERIFY_BELOW;
  // Here v is still -1 from the check before; the repair must bring it to 0.
  ok = ok && verify(&v, 1) == UTL_VERIFY_FIXED && v == zero;
  v = 1;
  ok = ok && verify(&v, 1) == 0 && v == 1;
  return ok && verify(&v, 2) == UTL_VERIFY_FIXED && v == zero;
}

// Range lo to lo + 1, default lo: inside, above, below and repaired, unchanged, the default.
template <typename T, typename F>
bool int_ok(F verify, T lo, T below) {
  // Signed types come with lo 0 and below -1, giving the values 1, 2, -1. Unsigned types can't go
  // under 0, so they use lo 1 and below 0, giving 2, 3, 0. The casts undo the promotion to int
  // that the addition causes in narrow types.
  const T hi = static_cast<T>(lo + 1);
  T v = hi;
  bool ok = verify(&v, 0) == 0;
  v = static_cast<T>(hi + 1);
  ok = ok && verify(&v, 0) == UTL_VERIFY_ABOVE;
  v = below;
  ok = ok && verify(&v, 0) == UTL_VERIFY_BELOW;
  ok = ok && verify(&v, 1) == UTL_VERIFY_FIXED && v == lo;
  v = hi;
  ok = ok && verify(&v, 1) == 0 && v == hi;
  return ok && verify(&v, 2) == UTL_VERIFY_FIXED && v == lo;
}

bool tstr_ok() {
  char t[10] = "test";
  bool ok = UTL_verify_tstr(t, sizeof t, 0) == 0;
  // Ten digits fill the array to the last byte and leave no terminator. A string copy would write
  // an eleventh byte, hence memcpy.
  memcpy(t, "0123456789", sizeof t);
  ok = ok && UTL_verify_tstr(t, sizeof t, 0) == UTL_VERIFY_NO_NUL;
  // Repair empties the text instead of cutting it, so only the first byte is checked.
  ok = ok && UTL_verify_tstr(t, sizeof t, 1) == UTL_VERIFY_FIXED && t[0] == 0;
  strcpy(t, "test");
  ok = ok && UTL_verify_tstr(t, sizeof t, 1) == 0 && strcmp(t, "test") == 0;
  return ok && UTL_verify_tstr(t, sizeof t, 2) == UTL_VERIFY_FIXED && t[0] == 0;
}

// The verifiers take their default as a bit pattern. Copying the bytes is well defined, where
// reading the float through an integer pointer would break the aliasing rules.
uint32_t f32_bits(float f) {
  uint32_t b;
  memcpy(&b, &f, sizeof b);
  return b;
}
uint64_t f64_bits(double f) {
  uint64_t b;
  memcpy(&b, &f, sizeof b);
  return b;
}

void set_row(tst_vfy_row* r, const char* name, bool passed) {
  memset(r, 0, sizeof *r);
  // The row was zeroed and the last byte is never copied to, so a long name is cut but stays
  // terminated.
  strncpy(r->name, name, sizeof r->name - 1);
  r->pass = passed ? 1 : 0;
}

// ---- the page ----

void text(GFX_ctx* c, const char* t, int16_t x, int16_t y, uint8_t color) {
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  // The empty-text test matters for the totals line, which has no text until the first run.
  if (!font || !t[0]) return;
  c->fg_color = color;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

void draw_page(cdp_ctx* ctx, void* v) {
  auto* d = static_cast<tst_vfy_page_data*>(v);
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  text(c, d->lines[0], LIST_X, 20, CLR_TEXT);
  text(c, d->lines[1], LIST_X, 45, CLR_TEXT);
  for (uint32_t k = 0; k < ROWS_SHOWN; ++k) {
    const int32_t i = static_cast<int32_t>(d->first + k);
    // Ends the list early when fewer rows remain below first than the page can show.
    if (i >= d->test_cnt) break;
    tst_vfy_item item;
    // The verdict comes from the exported item function, so the page and other callers of it agree
    // on what counts as a pass.
    cdp_pg_test_verify_item(d, i, &item);
    const int16_t y = static_cast<int16_t>(LIST_Y + ROW_H * k);
    text(c, d->rows[i].name, LIST_X, y, CLR_TEXT);
    text(c, item.attr == TST_VFY_ATTR_PASS ? "PASS" : "FAIL", RESULT_X, y, CLR_TEXT);
  }
  c->dirty = 1;
}

void open_page(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_vfy_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_vfy_page_data), 0));
  // Set even when the allocation failed, so users of g_page must expect null.
  g_page = d;
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_skey_init_page(ctx, SKEYS, TST_VFY_SKEY_ROWS, LVL_1, 0);
  SYS_set_skey_blt(1);
  for (uint8_t r = 0; r < SELECTABLE_ROWS; ++r) cdp_skey_set_state(ctx, r, 0);
  if (d) {
    // Zeroes the counts too, so the page opens with an empty list and the inner knob steps pages
    // until a run has filled it.
    memset(d, 0, sizeof *d);
    snprintf(d->lines[0], sizeof d->lines[0], "%s", PROMPT);
  }
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  // The same operation that DEF names for this page, sent once at opening.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void scroll(tst_vfy_page_data* d, int32_t steps) {
  // Signed and wider than the stored field, so scrolling up past the top goes negative and is
  // clamped: first 1 and steps -3 give -2, then 0.
  int32_t first = d->first + steps;
  // The last row may be scrolled up to the top of the page: 108 rows allow first to reach 107.
  const int32_t last = d->test_cnt > 0 ? d->test_cnt - 1 : 0;
  if (first > last) first = last;
  if (first < 0) first = 0;
  d->first = static_cast<uint16_t>(first);
}

void key_page(cdp_ctx* ctx, void* v) {
  auto* d = static_cast<tst_vfy_page_data*>(v);
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  switch (k) {
    case TST_KEY_CLR:
    // Both keys are marked as handled although they do nothing here.
    case TST_KEY_ENT: break;
    case TST_KEY_FMS_INNER:
      // The inner knob scrolls a list that has rows; over an empty list it steps the pages.
      if (d->test_cnt == 0) return;
      // The knob's turn is a signed byte: 0xFF means one step back, not 255 forward.
      scroll(d, static_cast<int8_t>(ctx->msg->data[CDP_MSG_KEY_KIND - 8]));
      break;
    case TST_KEY_FMS_OUTER: scroll(d, static_cast<int8_t>(ctx->msg->data[CDP_MSG_KEY_KIND - 8])); break;
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Takes back the softkey setting that open_page made.
void closed(void*) { SYS_set_skey_blt(0); }

}  // namespace

extern "C" {

tst_vfy_page_data* cdp_pg_test_verify_data(void) { return g_page; }

// Writes rows 0 to 10 without knowing the size of the array, so the caller must provide at least
// eleven.
void cdp_pg_test_verify_utl(tst_vfy_row* rows, uint32_t* cnt) {
  set_row(&rows[0], "UTL_copy_bytes", copy_bytes_ok());
  set_row(&rows[1], "UTL_verify_boolean", boolean_ok());
  // The lambda fixes the range 0 to 1 and the default 0, leaving real_ok to vary only the value
  // and the mode. The integer rows below work the same way with the bounds int_ok expects.
  set_row(&rows[2], "UTL_verify_double", real_ok<double>([](double* p, int32_t m) {
            return UTL_verify_double(p, 0.0, 1.0, f64_bits(0.0), m);
          }));
  set_row(&rows[3], "UTL_verify_float", real_ok<float>([](float* p, int32_t m) {
            return UTL_verify_float(p, 0.0f, 1.0f, f32_bits(0.0f), m);
          }));
  set_row(&rows[4], "UTL_verify_sint16", int_ok<int16_t>([](int16_t* p, int32_t m) { return UTL_verify_sint16(p, 0, 1, 0, m); }, 0, -1));
  set_row(&rows[5], "UTL_verify_sint32", int_ok<int32_t>([](int32_t* p, int32_t m) { return UTL_verify_sint32(p, 0, 1, 0, m); }, 0, -1));
  set_row(&rows[6], "UTL_verify_sint8", int_ok<int8_t>([](int8_t* p, int32_t m) { return UTL_verify_sint8(p, 0, 1, 0, m); }, 0, -1));
  set_row(&rows[7], "UTL_verify_uint16", int_ok<uint16_t>([](uint16_t* p, int32_t m) { return UTL_verify_uint16(p, 1, 2, 1, m); }, 1, 0));
  set_row(&rows[8], "UTL_verify_tstr", tstr_ok());
  set_row(&rows[9], "UTL_verify_uint32", int_ok<uint32_t>([](uint32_t* p, int32_t m) { return UTL_verify_uint32(p, 1, 2, 1, m); }, 1, 0));
  set_row(&rows[10], "UTL_verify_uint8", int_ok<uint8_t>([](uint8_t* p, int32_t m) { return UTL_verify_uint8(p, 1, 2, 1, m); }, 1, 0));
  // Must equal the number of rows set above, as it becomes the total shown on the page.
  if (cnt) *cnt = TST_VFY_UTL_ROWS;
}

void cdp_pg_test_verify_run(tst_vfy_page_data* d, uint8_t cmd) {
  // Checked before RUNS is indexed; the return keeps the lookup from happening even if the report
  // comes back.
  if (cmd >= TST_VFY_SKEY_ROWS) {
    UTL_rpt_err(SRC, LINE_BAD_CMD, UTL_RPT_FATAL, nullptr);
    return;
  }
  uint32_t entries = RUNS[cmd].entries;
  if (entries > TST_VFY_ROWS) entries = TST_VFY_ROWS;
  // Here the count comes back from the test itself and replaces the one taken from RUNS.
  if (cmd == CMD_UTL) cdp_pg_test_verify_utl(d->rows, &entries);
  else if (RUNS[cmd].fn) RUNS[cmd].fn(d->rows, entries);
  uint32_t passes = 0;
  for (uint32_t i = 0; i < entries; ++i)
    if (d->rows[i].pass) ++passes;
  // Commands without a test arrive here with 0 entries. Rows of an earlier run then stay in
  // memory, but the zero count hides them.
  d->test_cnt = static_cast<uint16_t>(entries);
  d->pass_cnt = static_cast<uint16_t>(passes);
  // Without this, a short list after a long one could open scrolled past its end.
  d->first = 0;
  snprintf(d->lines[1], sizeof d->lines[1], "Total Tests: %d    Pass: %d    Fail: %d", static_cast<int>(entries),
           static_cast<int>(passes), static_cast<int>(entries - passes));
}

void cdp_pg_test_verify_item(const tst_vfy_page_data* d, int32_t i, tst_vfy_item* out) {
  memset(out, 0, sizeof *out);
  out->attr = TST_VFY_ATTR_NONE;
  // An index outside the list leaves an empty text and the attribute NONE, which is neither pass
  // nor fail.
  if (i < 0 || i >= d->test_cnt) return;
  const bool pass = d->rows[i].pass != 0;
  // The precision bounds the name within its field, leaving room for the verdict after it.
  snprintf(out->text, sizeof out->text, "%.*s %s", static_cast<int>(TST_VFY_NAME_SIZE - 1), d->rows[i].name, pass ? "PASS" : "FAIL");
  out->attr = pass ? TST_VFY_ATTR_PASS : TST_VFY_ATTR_FAIL;
}

void cdp_pg_test_verify_hndlr(cdp_ctx* ctx) {
  static const tst_tick_page_def DEF = {sizeof(tst_vfy_page_data), CDP_OP_UPDATE, reinterpret_cast<void**>(&g_page),
                                        nullptr, open_page, key_page, draw_page, closed};
  if (ctx->msg->op == TST_OP_SKEY_CMD) {
    // The command runs only while this page is the current one and its data exists. Otherwise it
    // is dropped, yet still marked as handled.
    if (g_page && ctx->cur && ctx->cur->data == g_page) cdp_pg_test_verify_run(g_page, ctx->msg->data[0]);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // All other messages go through the common frame, which reaches the page by the hooks in DEF.
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
