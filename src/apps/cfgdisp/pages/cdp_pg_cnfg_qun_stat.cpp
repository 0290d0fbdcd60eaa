// The QUN STATUS page: the built-in test flags, temperatures, power-up count and power-on time,
// voltage monitors, power readings, identification inputs and fuel type that a data concentrator
// reports about itself. Only the unit is chosen; the page writes nothing.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit_tbl.h"
#include "cfgdisp_variants.h"
#include "iop_qun_cnfg_intf.h"

namespace {

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  FLD_UNIT = 0,
  FLD_FUEL = 1,
  STS_VALID = 68,
  VOLT_VALID = 69,
  FAIL_CNT = 70,
  MODE = 56,
  VAL_W = 90,
  LAMP_GAP = 4,                   // at least this much between a caption and its lamp's box
  FRAME_LINE_X = 19 + 986 - 2,    // the first column of the frames' right line
};
constexpr int16_t LAMP_CAPTION_DX = -153, LAMP_CAPTION_DY = 10;

const char* const MODE_TXT[CFG_QUN_STAT_MODES] = {"UNKNOWN", "NORMAL",      "CONFIGURATION", "SIMULATOR",
                                                  "TEST",    "BOOT BLOCK", "CODE LOADING",  "FAIL"};
const char* const FUEL_TXT[CFG_QUN_FUELS] = {"AV gas", "Jet A", "Jet B", "Diesel"};

// A lamp: its record byte, caption and place (the caption 153 to the left, 10 lower).
struct lamp {
  uint8_t ofs;
  const char* caption;
  int16_t x, y;
};
const lamp LAMPS[CFG_QUN_STAT_LAMPS] = {
    {57, "FPGA 1", 191, 127},          {58, "FPGA 2", 437, 127},          {61, "RAM", 683, 127},
    {62, "ROM", 929, 127},             {66, "OVER TEMP", 191, 145},       {67, "LOW TEMP", 437, 145},
    {63, "SYSTEM FAILURE", 683, 145},  {68, "STATUS FLGS VALID", 929, 145},
    {69, "SYS VOLT FLGS VAL", 191, 363}, {72, "+28V PWR RANGE", 437, 363}, {73, "+12V PWR RANGE", 683, 363},
    {74, "+5V PWR RANGE", 929, 363},   {83, "+3.3V PWR RANGE", 191, 381}, {75, "+2.5V PWR RANGE #1", 437, 381},
    {84, "+2.5V PWR RANGE #2", 683, 381}, {76, "+1.3V PWR RANGE", 929, 381}, {77, "+1.2V PWR RANGE #1", 191, 399},
    {85, "+1.2V PWR RANGE #2", 437, 399}, {78, "-5V PWR RANGE", 683, 399}, {79, "-12V PWR RANGE", 929, 399},
    {80, "AIRCRFT PWR A RNG", 191, 417}, {81, "AIRCRFT PWR B RNG", 437, 417}, {82, "SUPRCAP VOLT MON", 683, 417},
    {64, "SYS ID PROG 1", 191, 599},   {65, "SYS ID PROG 2", 437, 599},
};
// The values: record offset, caption and place of the caption (the value 153 to the right, or
// nearer where the frame ends).
struct value {
  uint8_t ofs;
  bool temp;
  const char* caption;
  int16_t x, y;
};
const value VALUES[CFG_QUN_STAT_VALUES] = {
    {0, true, "MAX SYS TEMP", 38, 282},   {4, true, "MIN SYS TEMP", 284, 282},  {8, false, "UNIT PWRUP CNT", 530, 282},
    {12, false, "UNIT PWRON TIME", 776, 282}, {32, false, "AIRCRFT PWR A", 38, 518}, {36, false, "AIRCRFT PWR B", 284, 518},
    {52, true, "TEMPERATURE", 530, 518},
};
enum : uint32_t { VAL_PWRUP = 2 };
constexpr int16_t VALUE_DX = 153;

// Where a value's box starts: 153 right of where its caption starts, unless a box of VAL_W there
// would reach the frame's right line (the last column's); then as far left as it needs, but never
// nearer its caption's end than the lamps' gap. The box covers x - 1 to x + its width.
int16_t value_x(const value& v) {
  const int32_t x = v.x + VALUE_DX;
  const int32_t fits = int32_t(FRAME_LINE_X) - 2 - int32_t(VAL_W);   // a blank column before the line
  if (x <= fits) return int16_t(x);
  const int32_t clear = v.x + GFX_text_width(cdp_fld_get_font(LBL_STYLE)->font2, v.caption, 0) + LAMP_GAP;
  return int16_t(clear > fits ? clear : fits);
}

// A value box's width: VAL_W, or less where the frame's right line is nearer.
int16_t value_w(const value& v) {
  const int32_t room = int32_t(FRAME_LINE_X) - 2 - value_x(v);
  return int16_t(room < int32_t(VAL_W) ? room : int32_t(VAL_W));
}

cfg_qun_stat_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_qun_stat_data*>(ctx->cur->data) : nullptr;
}
uint32_t unit_of(const cfg_qun_stat_data* d) { return d->unit < CFG_QUN_UNITS ? d->unit : 0; }

float f32_at(const uint8_t* rec, uint32_t ofs) {
  float v;
  memcpy(&v, rec + ofs, sizeof v);
  return v;
}

// A lamp's box 153 right of where its caption starts, or further right when the caption is wider
// than that room, so that the caption ends a gap before the box.
int16_t lamp_x(const lamp& l) {
  const int32_t w = GFX_text_width(cdp_fld_get_font(LBL_STYLE)->font2, l.caption, 0);
  const int32_t clear = l.x + LAMP_CAPTION_DX + w + LAMP_GAP;
  return int16_t(clear > l.x ? clear : l.x);
}

void read_fuel(cfg_qun_stat_data* d) {
  uint8_t b = 0;
  d->fuel = iop_qun_get_cnfg_byte(unit_of(d), &b) ? cfg_qun_fuel_item(b) : 0;
}

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "QUN STATUS", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT QUN UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 986, 103, "MAIN STATUS");
  cfg_pg_draw_box(ctx, 19, 233, 986, 85, "HARDWARE STATISTICS");
  cfg_pg_draw_box(ctx, 19, 342, 986, 103, "VOLTAGE RANGE MONITOR");
  cfg_pg_draw_box(ctx, 19, 469, 986, 85, "ANALOG");
  cfg_pg_draw_box(ctx, 19, 578, 986, 49, "DISCRETE");
  cfg_pg_draw_box(ctx, 19, 651, 986, 49, "FUEL");
  for (const lamp& l : LAMPS)
    cfg_pg_draw_text(ctx, int16_t(l.x + LAMP_CAPTION_DX), int16_t(l.y + LAMP_CAPTION_DY), LBL_STYLE, l.caption, 0);
  for (const value& v : VALUES) cfg_pg_draw_text(ctx, v.x, v.y, LBL_STYLE, v.caption, 0);
  cfg_pg_draw_text(ctx, 38, 191, LBL_STYLE, "SUPRCAP FAIL CNT", 0);
  cfg_pg_draw_text(ctx, 284, 191, LBL_STYLE, "ACTIVE MODE", 0);
  cfg_pg_draw_text(ctx, 38, 682, LBL_STYLE, "FUEL", 0);
}

void draw_values(cdp_ctx* ctx, const cfg_qun_stat* s) {
  for (uint32_t i = 0; i < CFG_QUN_STAT_LAMPS; ++i) cfg_pg_draw_ind(ctx, lamp_x(LAMPS[i]), LAMPS[i].y, s->lamp[i]);
  char t[24];
  for (uint32_t i = 0; i < CFG_QUN_STAT_VALUES; ++i) {
    if (i == VAL_PWRUP) {
      if (s->pwrup_cnt == 0xFFFFFFFFu) snprintf(t, sizeof t, "_____");
      else snprintf(t, sizeof t, "%u", unsigned(s->pwrup_cnt));
    } else if (s->value[i] >= CFG_QUN_INVALID) {
      snprintf(t, sizeof t, "_____");
    } else {
      snprintf(t, sizeof t, "%.2f", double(s->value[i]));
    }
    cfg_pg_draw_text(ctx, value_x(VALUES[i]), VALUES[i].y, VAL_STYLE, t, value_w(VALUES[i]));
  }
  if (s->fail_cnt == 255) snprintf(t, sizeof t, "_____");
  else snprintf(t, sizeof t, "%u", unsigned(s->fail_cnt));
  cfg_pg_draw_text(ctx, 191, 191, VAL_STYLE, t, VAL_W);
  cfg_pg_draw_text(ctx, 437, 191, VAL_STYLE, s->mode, 200);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_qun_stat_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_qun_stat_data), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  uint8_t* at = cfg_put_pick_fld(d->fields, cfg_qun_unit_txt, int16_t(CFG_QUN_UNITS), 150, 27, 64);
  at = cfg_put_pick_fld(at, FUEL_TXT, int16_t(CFG_QUN_FUELS), 150, 191, 682);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_UNIT] = &d->unit;
  p->fld_state[FLD_FUEL] = &d->fuel;
  p->fld_flags[FLD_UNIT] = FLAG_EDIT;
  p->fld_flags[FLD_FUEL] = FLAG_SHOWN;
  p->fld_sel = CDP_FLD_NONE;
  read_fuel(d);
  cfg_qun_stat_fill(nullptr, 0, false, &d->stat);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_qun_stat_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t rec[IOP_QUN_STS_MAX];
  const uint32_t len = iop_qun_cnfg_read_sts(unit_of(d), rec);
  cfg_qun_stat_fill(rec, len, len > STS_VALID && rec[STS_VALID] != 0, &d->stat);
  p->fld_flags[FLD_FUEL] = FLAG_SHOWN;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  draw_values(ctx, &d->stat);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void choice(cdp_ctx* ctx, cfg_qun_stat_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->unit >= CFG_QUN_UNITS) d->unit = 0;
  read_fuel(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

float cfg_qun_f_to_c(float f) { return f >= CFG_QUN_INVALID ? CFG_QUN_INVALID : (f - 32.0f) * 5.0f / 9.0f; }

const char* cfg_qun_mode_txt(uint32_t mode) { return mode < CFG_QUN_STAT_MODES ? MODE_TXT[mode] : MODE_TXT[0]; }

cfg_qun_lamp_place cfg_qun_lamp_at(uint32_t i) {
  if (i >= CFG_QUN_STAT_LAMPS) return {"", 0, 0, 0, 0};
  const lamp& l = LAMPS[i];
  return {l.caption, int16_t(l.x + LAMP_CAPTION_DX), int16_t(l.y + LAMP_CAPTION_DY), lamp_x(l), l.y};
}

uint16_t cfg_qun_fuel_item(uint8_t code) { return code < CFG_QUN_FUELS ? code : 0; }

void cfg_qun_stat_fill(const uint8_t* rec, uint32_t len, bool counts, cfg_qun_stat* out) {
  for (uint32_t i = 0; i < CFG_QUN_STAT_LAMPS; ++i) out->lamp[i] = i >= CFG_QUN_STAT_SYS_ID ? CFG_IND_FAIL : CFG_IND_OFF;
  out->fail_cnt = 255;
  out->mode = MODE_TXT[0];
  for (float& v : out->value) v = CFG_QUN_INVALID;
  out->pwrup_cnt = 0xFFFFFFFFu;
  if (!rec || !counts || len <= STS_VALID || !rec[STS_VALID]) return;
  for (uint32_t i = 0; i < CFG_QUN_STAT_LAMPS; ++i) {
    const lamp& l = LAMPS[i];
    if (l.ofs >= len) continue;   // past what the unit's packet carries: black
    if (i >= CFG_QUN_STAT_SYS_ID)
      out->lamp[i] = rec[l.ofs] ? CFG_IND_ON : CFG_IND_OFF;
    else if (l.ofs == STS_VALID || l.ofs == VOLT_VALID)
      out->lamp[i] = rec[l.ofs] ? CFG_IND_ON : CFG_IND_FAIL;
    else
      out->lamp[i] = rec[l.ofs] ? CFG_IND_FAIL : CFG_IND_ON;
  }
  if (FAIL_CNT < len) out->fail_cnt = rec[FAIL_CNT];
  out->mode = cfg_qun_mode_txt(rec[MODE]);
  for (uint32_t i = 0; i < CFG_QUN_STAT_VALUES; ++i) {
    if (i == VAL_PWRUP) {
      memcpy(&out->pwrup_cnt, rec + VALUES[i].ofs, 4);
      continue;
    }
    const float v = f32_at(rec, VALUES[i].ofs);
    out->value[i] = VALUES[i].temp ? cfg_qun_f_to_c(v) : v;
  }
}

void cdp_pg_cnfg_qun_stat_hndlr(cdp_ctx* ctx) {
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
  cfg_qun_stat_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: cdp_pg_fld_key_hndlr(ctx); break;
    case 0x8047: choice(ctx, d); break;
    default: break;
  }
}

}  // extern "C"
