// The TIME CONFIGURATION page: the UTC date and time of day of the system, entered and sent with
// ENT to the satellite receivers through I/O process C. The page keeps the date as the seconds of
// the day's start since 1990-01-01 (the date field's count) and the time as seconds of the day.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_date.h"
#include "cdp_fld_time.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "sys_pvg.h"
#include "utl.h"

namespace {

// Shows the system's date and time in two entry fields and sends both as one count of seconds when
// ENT is pressed on either. OPEN binds the fields to the page data and queues DRAW; DRAW paints
// the frame and queues UPDATE, which reads the system time again and draws the fields. An UPDATE
// therefore replaces both values with those of the system. Under the in-air lockout the cursor is
// hidden and entries are refused.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  NOTE_STYLE = 0x9026,
  ENTRY_STYLE = 0x1026,
  DATE_ROW_STATE = 1,
  TIME_FMT_UTC = 43,
  SECS_PER_DAY = 86400,
  KRNL_DAY_1 = 86400,   // the kernel counts its date seconds from 1989-12-31
  FLD_DATE = 0,
  FLD_TIME = 1,
};
enum : uint16_t { KEY_ENT = 33, KEY_INNER = 56, KEY_OUTER = 57 };

#pragma pack(push, 1)
// Each descriptor is followed by its position word, and the end marker closes the list. The order
// gives the field numbers FLD_DATE and FLD_TIME.
struct fields {
  cdp_fld_date_desc date;
  uint32_t date_pos;
  cdp_fld_time_desc time;
  uint32_t time_pos;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(fields) <= sizeof(cfg_time_data::fields));

cfg_time_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_time_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
// Each coordinate is cut to 16 bits first, so a negative x cannot spill into the half of y. 265
// and 301 give 0x012D0109.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// The system date and time split into the day's start (since 1990-01-01) and the time of day.
void read_system(cfg_time_data* d) {
  uint32_t v = 0;
  // A time that cannot be read, or that lies before 1990-01-01, makes both values invalid, so the
  // page does not show a date beside a missing time.
  if (!SYS_get_date_time(&v) || v < KRNL_DAY_1) {
    d->date = d->time = CFG_TIME_INVALID;
    return;
  }
  const date_type dt = utl_secs_to_date(v);
  // The date goes in as year, month and day from the high end down: 1990-01-01 is 0x07C60101.
  const uint32_t day = utl_date_to_secs(uint32_t(dt.year) << 16 | uint32_t(dt.month) << 8 | dt.day);
  const utl_tod_type t = utl_secs_to_time(v);
  d->date = int32_t(day - KRNL_DAY_1);
  // Here the order is reversed, with the hour in the low half: 01:02:03 is 0x03020001. A system
  // count of 90123 thus gives the date 0 and the time 3723.
  d->time = int32_t(utl_time_to_secs(uint32_t(t.second) << 24 | uint32_t(t.minute) << 16 | t.hour));
}

void draw_frame(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "DATE / TIME SETUP", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 704, "DATE / TIME");
  cfg_pg_draw_text(ctx, 149, 301, LBL_STYLE, "UTC DATE", 0);
  cfg_pg_draw_text(ctx, 641, 301, LBL_STYLE, "UTC TIME", 0);
  cfg_pg_draw_text(ctx, 512, 422, NOTE_STYLE,
                   "CAUTION:    Changing to the wrong UTC date/time will delay satellite acquisition", 0);
}

void draw_flds(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t crsr = cdp_cnfg_is_in_air_lockout() ? uint8_t(CDP_FLD_NONE) : p->fld_sel;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, crsr);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_time_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_time_data), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  fields f{};
  f.date = {0x37, ENTRY_STYLE, DATE_ROW_STATE, 0, 0};
  f.date_pos = pos_word(265, 301);
  f.time = {0x55, ENTRY_STYLE, TIME_FMT_UTC, 0};
  f.time_pos = pos_word(757, 301);
  f.end = CDP_FLD_LIST_END;
  // The list is made in a local struct and copied in, so the byte array needs no particular
  // alignment.
  memcpy(d->fields, &f, sizeof f);
  cdp_fld_utl_reg_flds(p, d->fields);
  read_system(d);
  p->fld_state[FLD_DATE] = &d->date;
  p->fld_state[FLD_TIME] = &d->time;
  p->fld_sel = CDP_FLD_NONE;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_time_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (cdp_cnfg_is_in_air_lockout()) {
    // Only the knob turns pass, to step the pages.
    ctx->dspch_state = (k == KEY_INNER || k == KEY_OUTER) ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
    return;
  }
  // The selected field is noted before the field code handles the key, which may move the
  // selection.
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (k != KEY_ENT || (sel != FLD_DATE && sel != FLD_TIME)) return;
  // Both values go out together whichever field was entered. An invalid one counts as 0: no date
  // and 01:02:03 gives 3723, that time on 1990-01-01.
  const uint32_t date = d->date == int32_t(CFG_TIME_INVALID) ? 0 : uint32_t(d->date);
  const uint32_t time = d->time == int32_t(CFG_TIME_INVALID) ? 0 : uint32_t(d->time);
  iohub_c_set_utc_date_time(date + time);
}

}  // namespace

extern "C" void cdp_pg_cnfg_time_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_time_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      draw_frame(ctx);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      read_system(d);
      draw_flds(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    default:
      break;
  }
}
