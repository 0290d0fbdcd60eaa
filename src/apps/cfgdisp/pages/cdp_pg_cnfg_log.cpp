// The MAINTENANCE LOG page: the records of one of the eight sections of the log task's
// maintenance log, newest query first by index, with the data points of the selected record; the
// confirmed clear of the whole log and the copy of the log to the data card.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "fil_pvg.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_log";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  LIST_X = 27,
  LIST_Y = 70,
  LIST_ROWS = 20,
  LIST_ROW_H = 30,
  DETAIL_X = 740,
  DETAIL_Y = 70,
  DETAIL_LINES = 10,
  ROW_W = 660,
  REC_ID = 0,
  REC_POINTS = 2,
  REC_FLAGS = 3,
  REC_TIME = 4,
  REC_VALS = 12,
  REC_TYPES = 52,
  FLAG_SET = 0x1,
  FLAG_INHIB = 0x2,
  SECS_PER_DAY = 86400,
  TAG_CLEAR = 0,
  ANS_YES = 1,
};
// Softkey rows: level 0 SECTION, CLEAR, CP2CRD; level 1 the sections "0".."7" and BACK.
enum : uint8_t {
  SK_SECTION = 0,
  SK_CLEAR = 1,
  SK_CP2CRD = 2,
  SK_SECT_0 = 3,
  SK_SECT_7 = 10,
  SK_BACK = 11,
  SK_ROWS = 12,
  SK_STATE_OFF = 1,
};
enum : int16_t { TXT_SECTION = 1400, TXT_CP2CRD = 1401, TXT_SECT_0 = 1402, TXT_CLEAR = 898, TXT_BACK = 2103 };

const char NO_DATA[] = "NO DATA";
const char CLEARING[] = "CLEARING LOG...";
const char SAVING[] = "SAVING TO CARD...";

#pragma pack(push, 1)
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
const item_tmplt ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, ROW_W, CFG_LOG_ROW_TEXT, 0};

cnfg_log_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cnfg_log_page*>(ctx->cur->data) : nullptr; }

bool clearing(const cnfg_log_page* d) { return d->clear_ms != 0; }

// The record's row text and, for the selected row, its data points as the detail text.
void record_row(cnfg_log_page* d, const uint8_t* rec, char* out, bool selected) {
  const uint32_t t = utl_get_le32(rec + REC_TIME);
  const date_type dt = utl_secs_to_date(t);
  const uint32_t tod = t % SECS_PER_DAY;
  const uint8_t flags = rec[REC_FLAGS];
  snprintf(out, CFG_LOG_ROW_TEXT + 1, "%02u/%02u/%02u %02u:%02u:%02u  ALERT: %d, SET: %d, INHIB: %d, POINTS: %d",
           unsigned(dt.month), unsigned(dt.day), unsigned(dt.year % 100), unsigned(tod / 3600),
           unsigned(tod / 60 % 60), unsigned(tod % 60), int(utl_get_le16(rec + REC_ID)), int(flags & FLAG_SET),
           int((flags & FLAG_INHIB) >> 1), int(rec[REC_POINTS]));
  if (!selected) return;
  uint32_t vals[CFG_LOG_VALS];
  for (uint32_t i = 0; i < CFG_LOG_VALS; ++i) vals[i] = utl_get_le32(rec + REC_VALS + 4 * i);
  d->detail[0] = 0;
  mon_log_fmt_vals(rec[REC_POINTS], "\n", vals, rec + REC_TYPES, d->detail, sizeof d->detail);
}

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  cnfg_log_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!d || index < 0) return 0;
  if (index == 0 && (clearing(d) || d->saving)) {
    snprintf(out, CFG_LOG_ROW_TEXT + 1, "%s", clearing(d) ? CLEARING : SAVING);
    return 1;
  }
  if (index >= int32_t(CFG_LOG_ROW_LIMIT) || clearing(d) || d->saving) return 0;
  uint8_t rec[CFG_LOG_REC_SIZE] = {};
  if (!mon_log_get_rec(uint32_t(index), d->section, rec)) {
    // The first row without a record ends the list.
    if (index < d->list.count) d->list.count = uint16_t(index);
    if (index == 0) snprintf(d->detail, sizeof d->detail, "%s", NO_DATA);
    return 0;
  }
  record_row(d, rec, out, index == d->list.crsr);
  return 1;
}

void read_capacities(cnfg_log_page* d) {
  uint8_t raw[2 * CFG_LOG_SECTIONS];
  uint16_t starts[CFG_LOG_SECTIONS];
  if (REG_read(CFG_LOG_SECT_TAG, raw, sizeof raw) < 0) memset(raw, 0xFF, sizeof raw);   // no sections
  for (uint32_t i = 0; i < CFG_LOG_SECTIONS; ++i) starts[i] = utl_get_le16(raw + 2 * i);
  cfg_log_capacities(starts, d->capacities);
}

void build_fields(cnfg_log_page* d) {
  auto* l = reinterpret_cast<cdp_fld_list_desc*>(d->fields);
  memset(d->fields, 0, sizeof d->fields);
  l->type = 0x64;
  l->opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  l->item_size = CFG_LOG_ROW_TEXT + 1;
  l->item = &ITEM;
  l->fill = list_row;
  l->rows = LIST_ROWS;
  l->row_h = LIST_ROW_H;
  const uint32_t pos = uint32_t(LIST_X) | uint32_t(LIST_Y) << 16, end = CDP_FLD_LIST_END;
  memcpy(d->fields + sizeof *l, &pos, 4);
  memcpy(d->fields + sizeof *l + 4, &end, 4);
  static_assert(sizeof(cdp_fld_list_desc) + 8 <= sizeof d->fields);
}

void init_skeys(cdp_ctx* ctx) {
  cdp_skey_row rows[SK_ROWS] = {
      {TXT_SECTION, 0, CDP_SKEY_KIND_PLAIN, 0, 1, CDP_SKEY_NONE_8, 0, 1, 0},
      {TXT_CLEAR, 0, CDP_SKEY_KIND_PLAIN, 0, 4, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {TXT_CP2CRD, 0, CDP_SKEY_KIND_PLAIN, 0, 5, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  for (uint8_t s = 0; s < CFG_LOG_SECTIONS; ++s)
    rows[SK_SECT_0 + s] = {int16_t(TXT_SECT_0 + s), uint8_t(s == 0), CDP_SKEY_KIND_SEL, 0, uint8_t(1 + s), 0, 1,
                           CDP_SKEY_NONE_8, 0};
  rows[SK_BACK] = {TXT_BACK, 0, CDP_SKEY_KIND_PLAIN, 0, 11, CDP_SKEY_NONE_8, 1, 0, 0};
  cdp_skey_init_page(ctx, rows, SK_ROWS, 0, 0);
}

void draw(cdp_ctx* ctx, cnfg_log_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    cfg_pg_clear(ctx);
    cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "MAINTENANCE LOG", 0);
    cfg_pg_draw_box(ctx, 19, 40, 700, 680, "RECORDS");
    cfg_pg_draw_box(ctx, 730, 40, 275, 680, "DATA");
    p->full_fill = 0;
  }
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  char line[64];
  snprintf(line, sizeof line, "SECTION %u  %u BYTES", unsigned(d->section), unsigned(d->capacity));
  cfg_pg_draw_text(ctx, DETAIL_X, int16_t(DETAIL_Y), LBL_STYLE, line, 260);
  // The detail text, one line per data point.
  const char* at = d->detail;
  for (uint32_t k = 0; k < DETAIL_LINES; ++k) {
    const char* nl = strchr(at, '\n');
    const size_t n = nl ? size_t(nl - at) : strlen(at);
    char one[CFG_LOG_DETAIL + 1];
    memcpy(one, at, n);
    one[n] = 0;
    cfg_pg_draw_text(ctx, DETAIL_X, int16_t(DETAIL_Y + LIST_ROW_H * (k + 1)), VAL_STYLE, one, 260);
    at = nl ? nl + 1 : at + n;
  }
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cnfg_log_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cnfg_log_page), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[0] = &d->list;
  d->list.count = CFG_LOG_ROW_LIMIT;
  d->list.crsr_item = d->row_text;
  snprintf(d->detail, sizeof d->detail, "%s", NO_DATA);
  read_capacities(d);
  d->capacity = d->capacities[0];
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  p->fld_sel = CDP_FLD_NONE;
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the list's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cnfg_log_page* d) {
  if (clearing(d) && tsk_usr_get_timer() - d->clear_ms > CFG_LOG_CLEAR_MS) d->clear_ms = 0;
  d->capacity = d->capacities[d->section];
  d->saving = FIL_vfs_has_dirty_data() > 0 ? 1 : 0;
  cdp_skey_set_state(ctx, SK_CP2CRD, d->saving ? SK_STATE_OFF : 0);
  // Rows are asked for again from the top; the first empty one ends the list.
  d->list.count = CFG_LOG_ROW_LIMIT;
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void show_section(cdp_ctx* ctx, cnfg_log_page* d, uint8_t s) {
  d->section = s;
  d->capacity = d->capacities[s];
  d->list.crsr = 0;
  d->list.first = 0;
  snprintf(d->detail, sizeof d->detail, "%s", NO_DATA);
  for (uint8_t k = 0; k < CFG_LOG_SECTIONS; ++k) cdp_skey_set_sel(ctx, uint8_t(SK_SECT_0 + k), k == s);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void skey(cdp_ctx* ctx, cnfg_log_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  if (k == SK_SECTION) {
    cdp_skey_set_menu(ctx, 1);
  } else if (k == SK_CLEAR) {
    cdp_cnfg_ask_cnfrm(ctx, 0, "Erase entire maintenance log?", TAG_CLEAR);
  } else if (k == SK_CP2CRD) {
    if (mon_log_save() != 0) UTL_rpt_err(SRC, __LINE__, 0, "log save not sent");
  } else if (k >= SK_SECT_0 && k <= SK_SECT_7) {
    show_section(ctx, d, uint8_t(k - SK_SECT_0));
  } else if (k == SK_BACK) {
    cdp_skey_set_menu(ctx, 0);
  } else {
    // A softkey this page does not have: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
  }
}

void answer(cdp_ctx* ctx, cnfg_log_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->msg->data[1] != TAG_CLEAR || ctx->msg->data[0] != ANS_YES) return;
  d->clear_ms = tsk_usr_get_timer();
  if (d->clear_ms == 0) d->clear_ms = 1;   // 0 marks no clear in progress
  if (mon_log_clear() != 0) UTL_rpt_err(SRC, __LINE__, 0, "log clear not sent");
  snprintf(d->detail, sizeof d->detail, "%s", NO_DATA);
  d->list.crsr = 0;
  d->list.first = 0;
}

}  // namespace

extern "C" void cdp_pg_cnfg_log_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    cdp_pg_swallow_hndlr(ctx);
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cnfg_log_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: cdp_pg_list_key_hndlr(ctx); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}
