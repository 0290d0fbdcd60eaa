// The ALERTS window: the acknowledged system alerts, those not yet seen here first, then those
// already seen, newest first in each group; a row is marked seen when it is first drawn and turns
// to the cleared style once its alert is gone (for an alert cleared on view, 30 s after that).
#include <cstdio>
#include <cstring>

#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// The OFS_ values are byte offsets into an alert record: a 2-byte id, 17 bytes of name and 51 of
// message fill bytes 0 to 69, so the class follows at 70. Change NAME_LEN or MSG_LEN only together
// with the record.
enum : uint32_t {
  FTR_FRAME = 52,
  FTR_ALL_CLASSES = 0,
  FTR_FRAME_BIT = 0x08,
  CLASS_ALL = 5,
  CLASS_CNT = 5,
  CLASS_DFLT = 3,
  OFS_CLASS = 70,
  OFS_DSPL_FLAGS = 79,
  OFS_VIEWED = 85,
  NAME_LEN = 17,
  MSG_LEN = 51,
  LONG_NAME = 16,
  LONG_NAME_SKIP = 4,
  LINE_W = 265,
  DASH_GAP = 10,
  MSG_GAP = 20,
  VIEW_HOLD_MS = 30000,
  ROW_H = 19,
  LIST_Y = 30,
  LIST_X = 8,
  VISIBLE_ROWS = 9,
};
enum : uint8_t { DSPL_CLR_NOW = 0x01, DSPL_CLR_VIEW = 0x04 };
enum : uint16_t { STYLE_CRNT = 0x102F, STYLE_CLRD = 0x1020 };

// Set by open and null again after close, so update, key and the exported functions test it before
// use.
afd_alrt_data* g_data = nullptr;

uint16_t rec_id(const afd_alrt_row& r) { return utl_get_le16(r.rec); }

// Fetches the class's acknowledged alerts into the free rows, keeping those whose viewed byte
// matches the pass; false once the rows are full.
bool fetch_class(afd_alrt_data* d, uint8_t cls, bool viewed_pass) {
  for (uint32_t i = 0; i < AFD_ALRT_CLASS_FETCH_MAX; ++i) {
    if (d->cnt >= AFD_ALRT_ROWS) return false;
    afd_alrt_row& r = d->rows[d->cnt];
    memset(r.rec, 0, sizeof r.rec);
    // The record is read straight into the first free row. One that fails the viewed test leaves
    // cnt as it was, so the next fetch overwrites it; the index i still moves on, and the first
    // index without an alert ends the class.
    if (!sys_usr_alrt_get(i, cls, 1, r.rec)) break;
    d->wraps[d->cnt] = 0;
    if ((r.rec[OFS_VIEWED] != 0) != viewed_pass) continue;
    d->marks[d->cnt] = 1;
    ++d->cnt;
  }
  return d->cnt < AFD_ALRT_ROWS;
}

// Appends from d->cnt on, so callers zero it first. With the feature byte at 1, classes 0 to 4 are
// read in each pass, otherwise class 3 alone; full rows end both passes.
void build_rows(afd_alrt_data* d) {
  uint8_t f0[4] = {};
  sys_usr_ftr_get(FTR_ALL_CLASSES, f0);
  const bool all = f0[0] == 1;
  for (int pass = 0; pass < 2; ++pass)
    for (uint32_t c = all ? 0u : uint32_t{CLASS_DFLT}; c <= (all ? uint32_t{CLASS_CNT} - 1 : uint32_t{CLASS_DFLT}); ++c)
      if (!fetch_class(d, c, pass == 1)) return;
}

// The name and message of a row, the message split at a blank when it is too wide.
void fmt_row(afd_alrt_data* d, uint32_t n) {
  afd_alrt_row& r = d->rows[n];
  char name[NAME_LEN + 1] = {}, msg[MSG_LEN + 1] = {};
  memcpy(name, r.rec + 2, NAME_LEN);
  memcpy(msg, r.rec + 2 + NAME_LEN, MSG_LEN);
  // A name that fills all 17 bytes drops the first 4 characters of its message. A shorter message
  // then gives empty text, as the buffer is zeroed.
  const char* text = strlen(name) > LONG_NAME ? msg + LONG_NAME_SKIP : msg;
  snprintf(r.name, sizeof r.name, "%s", name);
  r.line2[0] = 0;
  // The gaps are not part of this sum: text that just fits ends at 8 + 20 + 265 = 293, inside the
  // 306 wide window.
  const int32_t room = LINE_W - afd_text_w("-", AFD_CAP_TEXT) - afd_text_w(name, AFD_CAP_TEXT);
  if (afd_text_w(text, AFD_CAP_TEXT) <= room || !strchr(text, ' ')) {
    snprintf(r.line1, sizeof r.line1, "%s", text);
    return;
  }
  // Words are added while the first part still fits.
  size_t cut = 0;
  for (size_t i = 0; text[i]; ++i) {
    if (text[i] != ' ') continue;
    char part[MSG_LEN + 1] = {};
    memcpy(part, text, i);
    if (afd_text_w(part, AFD_CAP_TEXT) > room) break;
    cut = i;
  }
  // No blank leaves a first part that fits, so the message stays whole on one line, however wide.
  if (cut == 0) {
    snprintf(r.line1, sizeof r.line1, "%s", text);
    return;
  }
  snprintf(r.line1, sizeof r.line1, "%.*s", static_cast<int>(cut), text);
  snprintf(r.line2, sizeof r.line2, "%s", text + cut + 1);
  d->wraps[n] = 1;
}

// The list's row callback: marks the row seen on its first draw and formats it.
void row_seen(afd_alrt_data* d, uint32_t n) {
  afd_alrt_row& r = d->rows[n];
  // Setting the byte in the row's own copy makes the report and the time stamp happen once,
  // although every update draws the row again.
  if (r.rec[OFS_VIEWED] == 0) {
    sys_usr_alrt_viewed(rec_id(r));
    r.rec[OFS_VIEWED] = 1;
    d->first_view[n] = tsk_usr_get_timer();
  }
  fmt_row(d, n);
}

void draw_rows(cdp_ctx* ctx, afd_alrt_data* d) {
  int16_t y = LIST_Y;
  // Single-line rows start at 30, 49 and so on up to 201, since 220 is not below 222 - 19 = 203.
  // Rows not reached here are not marked seen until scrolling brings them in.
  for (uint32_t n = d->top; n < d->cnt && y < static_cast<int32_t>(AFD_WND_H) - static_cast<int32_t>(ROW_H); ++n) {
    row_seen(d, n);
    const uint16_t clr = d->marks[n] ? afd_clr(AFD_CLR_TEXT) : afd_clr(AFD_CLR_FRAME);
    const afd_alrt_row& r = d->rows[n];
    const int32_t nw = afd_text_w(r.name, AFD_CAP_TEXT), dw = afd_text_w("-", AFD_CAP_TEXT);
    afd_text(ctx, r.name, LIST_X, y, clr, AFD_CAP_TEXT);
    afd_text(ctx, "-", static_cast<int16_t>(LIST_X + nw + DASH_GAP), y, clr, AFD_CAP_TEXT);
    afd_text(ctx, r.line1, static_cast<int16_t>(LIST_X + nw + dw + MSG_GAP), y, clr, AFD_CAP_TEXT);
    y = static_cast<int16_t>(y + ROW_H);
    if (d->wraps[n]) {
      afd_text(ctx, r.line2, static_cast<int16_t>(LIST_X + nw + dw + MSG_GAP), y, clr, AFD_CAP_TEXT);
      y = static_cast<int16_t>(y + ROW_H);
    }
  }
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  g_data = static_cast<afd_alrt_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(afd_alrt_data), 1));
  afd_alrt_data* d = g_data;
  memset(d, 0, sizeof *d);
  p->fld_sel = CDP_FLD_NONE;
  uint8_t f[4] = {};
  sys_usr_ftr_get(FTR_FRAME, f);
  d->ftr_frame = (f[0] & FTR_FRAME_BIT) ? 1 : 0;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
  // Too many alerts are only reported; the list still opens with as many as the rows hold.
  if (SYS_alrt_cnt(CLASS_ALL, -1, 1) > AFD_ALRT_ROWS) UTL_rpt_err("cdp_pg_alrt.c", 854, 0, nullptr);
  build_rows(d);
  if (d->cnt) d->sel = 0;
  p->fld_sel = d->cnt ? uint8_t{0} : uint8_t{CDP_FLD_NONE};
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void update(cdp_ctx* ctx, cdp_page_inst* p) {
  afd_alrt_data* d = g_data;
  if (!d) return;
  const uint32_t now = tsk_usr_get_timer();
  for (uint32_t n = 0; n < d->cnt; ++n) {
    const afd_alrt_row& r = d->rows[n];
    uint8_t now_rec[AFD_ALRT_REC] = {};
    // A row whose alert is still set keeps its colour. Rows are not fetched again here, so the
    // list stays as it was when opened.
    if (sys_usr_alrt_id_is_set(r.rec, now_rec)) continue;
    const uint8_t fl = r.rec[OFS_DSPL_FLAGS];
    // A row first drawn at 10000 passes this test from 40001 on. The unsigned difference stays
    // right when the timer wraps.
    const bool viewed_long = r.rec[OFS_VIEWED] && (fl & DSPL_CLR_VIEW) && now - d->first_view[n] > VIEW_HOLD_MS;
    if ((fl & DSPL_CLR_NOW) || viewed_long) d->marks[n] = 0;
  }
  cdp_cnvs_utl_sel_page(ctx, p);
  afd_draw_frame(ctx, "ALERTS");
  d->frame_drawn = 1;
  draw_rows(ctx, d);
}

void key(cdp_ctx* ctx, cdp_page_inst*) {
  afd_alrt_data* d = g_data;
  const cdp_msg* m = ctx->msg;
  const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
  const int8_t steps = static_cast<int8_t>(m->data[0]);
  if (d && d->cnt && (code == AFD_KEY_FMS_INNER || code == AFD_KEY_FMS_OUTER)) {
    int32_t s = d->sel + steps;
    s = s < 0 ? 0 : s >= d->cnt ? d->cnt - 1 : s;
    d->sel = static_cast<uint8_t>(s);
    if (d->sel < d->top) d->top = d->sel;
    // With top 0, moving to row 9 gives top 1, so rows 1 to 9 are in view.
    if (d->sel >= d->top + VISIBLE_ROWS) d->top = static_cast<uint8_t>(d->sel - VISIBLE_ROWS + 1);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
    return;
  }
  // Works with an empty list too, while the knobs are then left unhandled.
  if (code == AFD_KEY_CLR) {
    afd_pop_wnd(ctx);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

}  // namespace

extern "C" {

afd_alrt_data* afd_pg_alrt_data(void) { return g_data; }

// Formats every row without drawing, so no alert is marked seen; sel and top are left alone.
void afd_alrt_fill(afd_alrt_data* d) {
  if (!d) return;
  d->cnt = 0;
  build_rows(d);
  for (uint32_t n = 0; n < d->cnt; ++n) fmt_row(d, n);
}

// A row number past the end, or a closed window, gives the cleared style.
uint16_t afd_alrt_row_style(uint32_t n) {
  return g_data && n < g_data->cnt && g_data->marks[n] ? STYLE_CRNT : STYLE_CLRD;
}

void afd_pg_alrt_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    // Painting is left to the update that this queues, so the alert check always runs before the
    // rows are drawn.
    case CDP_OP_DRAW:
      ctx->redraw = 1;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (p) update(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p) key(ctx, p);
      break;
    case CDP_OP_CLOSE:
      g_data = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
