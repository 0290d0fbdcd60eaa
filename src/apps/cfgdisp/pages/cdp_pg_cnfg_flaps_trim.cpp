// The FLAPS & TRIM CALIBRATION page: the flap position and the elevator, rudder and aileron trim
// sensors, each calibrated by two points taken at the live raw input with its softkeys and reset
// to the registry default after a confirmation. The records are read again at every update, so a
// step always works on what is stored; each step is written at once.
#include <cmath>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_num.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_cal.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_flaps_trim";

// The eight rows start 31 pixels down and are ROW_H apart, so the last one sits at 31 + 7 * 18 =
// 157, inside BOX_H.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x205026,
  KIND_VALUE = 0x1E,
  KIND_COEFF = 6,
  DIGITS = 12,
  DECIMALS = 5,
  ROW_H = 18,
  BOX_W = 317,
  BOX_H = 175,
  CNFRM_OK_CANCEL = 1,
  ANS_OK = 1,
  TXT_UP = 4219,
  TXT_DN = 3857,
  TXT_RESET = 3858,
  TXT_LEFT = 3859,
  TXT_RIGHT = 3860,
};
// Both guard divisions in flaps_trim_cal_two_pt(): the first against a nearly flat slope, the
// second against two points at almost the same raw value.
constexpr float MIN_GAIN = 0.0001f, SAME_RAW = 0.0001f;

struct sensor {
  const char* title;
  uint16_t input;
  uint16_t tag;
  int16_t box_x, box_y, val_x;
  int16_t first_txt, second_txt;
};
// The index of a sensor here is also its index in rec, raw and cal, its group of three softkeys
// and the number sent with the reset question. val_x is box_x + 309, for example 17 + 309 = 326.
const sensor SENSORS[CFG_FT_SENSORS] = {
    {"FLAPS POSITION", 105, 6160, 17, 45, 326, TXT_UP, TXT_DN},
    {"ELEVATOR TRIM", 104, 6161, 351, 45, 660, TXT_UP, TXT_DN},
    {"RUDDER TRIM", 103, 6162, 685, 45, 994, TXT_LEFT, TXT_RIGHT},
    {"AILERON TRIM", 112, 6235, 685, 250, 994, TXT_LEFT, TXT_RIGHT},
};
// This order must match the pointer list in draw(), and rows 1 and 2 must stay the slope and
// offset, which build_fields() formats differently.
const char* const LABELS[CFG_FT_ROWS] = {"RAW VAL", "SLOPE", "OFFSET", "FLOOR", "CEILING", "MIN", "MAX", "CAL VAL"};
const char RESET_Q[] = "WARNING! Pressing 'OK' will cause calibration to revert to default settings.";

// A softkey's sensor and action: three keys per sensor, first point, second point, reset.
enum : uint8_t { ACT_FIRST, ACT_SECOND, ACT_RESET };

#pragma pack(push, 1)
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
#pragma pack(pop)

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_ft_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_ft_data*>(ctx->cur->data) : nullptr; }
// The key code is stored low byte first: bytes 0x34, 0x12 give 0x1234.
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// The finite test is needed as well as the comparison, since a NaN differs from the marker and
// would pass it.
bool valid(float v) { return std::isfinite(v) && v != CFG_CAL_INVALID; }

// ---- the registry and the inputs ----

void read_records(cfg_ft_data* d) {
  // A failed read is noted for each sensor, so one bad record does not stop the others from being
  // shown or calibrated.
  for (uint32_t s = 0; s < CFG_FT_SENSORS; ++s) {
    d->read_ok[s] = REG_read(SENSORS[s].tag, &d->rec[s], sizeof d->rec[s]) >= 0;
    if (!d->read_ok[s]) {
      memset(&d->rec[s], 0, sizeof d->rec[s]);
      UTL_rpt_err(SRC, __LINE__, 0, "calibration record not read");
    }
  }
}

void read_inputs(cfg_ft_data* d) {
  for (uint32_t s = 0; s < CFG_FT_SENSORS; ++s) {
    // Raw and calibrated readings are fetched separately, so either one can be invalid while the
    // other is shown.
    if (!cfg_cal_input(SENSORS[s].input, &d->raw[s])) d->raw[s] = CFG_CAL_INVALID;
    if (!cfg_cal_input_cal(SENSORS[s].input, &d->cal[s])) d->cal[s] = CFG_CAL_INVALID;
  }
}

void write_record(const cfg_ft_data* d, uint32_t s) {
  // Stores the whole record, not just the changed members. The caller is not told of a failure;
  // the next update reads the registry again and shows what it really holds.
  if (REG_write_and_bkup(SENSORS[s].tag, &d->rec[s], sizeof d->rec[s]) < 0)
    UTL_rpt_err(SRC, __LINE__, 0, "calibration record not stored");
}

// ---- fields and softkeys ----

void build_fields(cfg_ft_data* d) {
  // Fields run sensor by sensor and row by row, so row r of sensor s is field CFG_FT_ROWS * s + r.
  // draw() fills its state array by the same rule.
  uint8_t* at = d->fields;
  for (uint32_t s = 0; s < CFG_FT_SENSORS; ++s)
    for (uint32_t r = 0; r < CFG_FT_ROWS; ++r) {
      num_fld f;
      memset(&f, 0, sizeof f);
      f.d.type = 0x46;
      f.d.style = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
      const bool coeff = r == 1 || r == 2;
      f.d.fmt = uint16_t(uint32_t(coeff ? KIND_COEFF : KIND_VALUE) | CDP_NUM_READ_ONLY | CDP_NUM_NO_UNIT);
      f.d.width = DIGITS;
      f.d.decimals = DECIMALS;
      f.d.box_w = 130;
      // Uses the same 31 and ROW_H as the labels, which keeps each value level with its label. CAL
      // VAL of the flaps comes to 45 + 31 + 7 * 18 = 202.
      f.pos = pos_word(SENSORS[s].val_x, SENSORS[s].box_y + 31 + int32_t(ROW_H * r));
      memcpy(at, &f, sizeof f);
      at += sizeof f;
    }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

void init_skeys(cdp_ctx* ctx) {
  // The row index 3 * s + a is the code skey() takes apart again, so keys must stay grouped by
  // sensor in the order first, second, reset. The fifth member is that index plus one.
  cdp_skey_row rows[CFG_FT_SENSORS * 3];
  for (uint32_t s = 0; s < CFG_FT_SENSORS; ++s) {
    const int16_t txt[3] = {SENSORS[s].first_txt, SENSORS[s].second_txt, int16_t(TXT_RESET)};
    for (uint32_t a = 0; a < 3; ++a)
      rows[3 * s + a] = {txt[a], 0, CDP_SKEY_KIND_PLAIN, 0, uint8_t(3 * s + a + 1), CDP_SKEY_NONE_8, 0,
                         CDP_SKEY_NONE_8, 0};
  }
  cdp_skey_init_page(ctx, rows, uint8_t(CFG_FT_SENSORS * 3), 0, 0);
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "FLAPS AND TRIM CALIBRATION", 0);
  for (const sensor& s : SENSORS) {
    cfg_pg_draw_box(ctx, s.box_x, s.box_y, BOX_W, BOX_H, s.title);
    for (uint32_t r = 0; r < CFG_FT_ROWS; ++r)
      cfg_pg_draw_text(ctx, int16_t(s.box_x + 8), int16_t(s.box_y + 31 + ROW_H * r), LBL_STYLE, LABELS[r], 0);
  }
}

void draw(cdp_ctx* ctx, cfg_ft_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  void* states[CFG_FT_SENSORS * CFG_FT_ROWS];
  for (uint32_t s = 0; s < CFG_FT_SENSORS; ++s) {
    cfg_ft_cal& r = d->rec[s];
    // Pointers into the record and the live readings, in the order of LABELS.
    float* vals[CFG_FT_ROWS] = {&d->raw[s], &r.gain, &r.offset, &r.floor, &r.ceiling, &r.min, &r.max, &d->cal[s]};
    for (uint32_t i = 0; i < CFG_FT_ROWS; ++i) states[CFG_FT_ROWS * s + i] = vals[i];
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_all(ctx, &m, d->fields, states, nullptr, CDP_FLD_NONE);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  // No record or input is read here; the page data stays zero until the first update fills it.
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_ft_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_ft_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_SCREEN_BM);
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  build_fields(d);
  p->fld_sel = CDP_FLD_NONE;
  cdp_main_set_page_tick(ctx, p, CFG_TICK_MS);   // live inputs
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Reading comes before drawing so that a calibration just stored is what appears.
void update(cdp_ctx* ctx, cfg_ft_data* d) {
  read_records(d);
  read_inputs(d);
  draw(ctx, d);
  if (!cdp_cnfg_is_in_air_lockout()) SYS_set_skey_blt(1);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// A step or a reset changes a record only as the registry holds it: one that could not be read
// is left alone rather than replaced with zeros.
void skey(cdp_ctx* ctx, cfg_ft_data* d) {
  // Set before the tests below, so a key that is refused is still consumed.
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  if (k >= CFG_FT_SENSORS * 3 || cdp_cnfg_is_in_air_lockout()) return;
  // Code 7, for example, gives sensor 2 (rudder) and action 1 (second point).
  const uint32_t s = k / 3;
  const uint8_t act = uint8_t(k % 3);
  if (act == ACT_RESET) {
    // The sensor index travels with the question and comes back to answer() in data[1]; nothing
    // changes until then.
    cdp_cnfg_ask_cnfrm(ctx, CNFRM_OK_CANCEL, RESET_Q, uint8_t(s));
    return;
  }
  // Fresh copies are taken at the press, so the new line is built from the stored record and the
  // present input and not from the last tick.
  read_records(d);
  read_inputs(d);
  if (!d->read_ok[s]) return;
  flaps_trim_cal_two_pt(&d->rec[s], d->raw[s], act == ACT_SECOND);
  write_record(d, s);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void answer(cdp_ctx* ctx, cfg_ft_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t s = ctx->msg->data[1];
  // The lockout is tested again because the aircraft may have left the ground while the question
  // was open.
  if (ctx->msg->data[0] != ANS_OK || s >= CFG_FT_SENSORS || cdp_cnfg_is_in_air_lockout()) return;
  read_records(d);
  if (!d->read_ok[s]) return;
  // Gain 1 and offset 0 make the calibrated value equal the raw one. The floor, ceiling, min and
  // max go back as they were just read.
  d->rec[s].gain = 1.0f;
  d->rec[s].offset = 0.0f;
  write_record(d, s);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void key(cdp_ctx* ctx) {
  // During the lockout all keys but these two are consumed here. Otherwise the message is left
  // unhandled.
  const uint16_t k = key_code(ctx->msg);
  if (cdp_cnfg_is_in_air_lockout() && k != CDP_KEY_FMS_VAL && k != CDP_KEY_FMS_CRSR)
    ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

// An index out of range gives 0 in both of these lookups.
uint32_t cfg_ft_tag(uint32_t sensor) { return sensor < CFG_FT_SENSORS ? SENSORS[sensor].tag : 0; }
uint32_t cfg_ft_input(uint32_t sensor) { return sensor < CFG_FT_SENSORS ? SENSORS[sensor].input : 0; }

// The record maps raw to gain * raw + offset. The live raw value is tied to min (first) or max
// (second), while the other end keeps the raw value it maps from now. With gain 1, offset 0, min 0
// and max 100, a first point at raw 10 gives gain 100 / 90 = 1.111 and offset -11.11. A second
// point at raw 90 then gives 1.25 and -12.5, so 10 maps to 0 and 90 to 100.
bool flaps_trim_cal_two_pt(cfg_ft_cal* rec, float raw, bool second) {
  if (!valid(raw)) return false;
  if (!std::isfinite(rec->gain) || !std::isfinite(rec->offset) || !std::isfinite(rec->min) ||
      !std::isfinite(rec->max))
    return false;
  // A gain this close to zero cannot be inverted below, so the calculation starts from a slope of
  // 1 and keeps the offset.
  if (std::fabs(rec->gain) < MIN_GAIN) rec->gain = 1.0f;
  const float a = second ? rec->max : rec->min;
  const float b = second ? rec->min : rec->max;
  const float rb = (b - rec->offset) / rec->gain;   // the raw value the other point maps from
  // Two points at one raw value define no line, and the division below would blow up.
  if (std::fabs(rb - raw) < SAME_RAW) return false;
  const float gain = (b - a) / (rb - raw);
  rec->gain = gain;
  rec->offset = a - gain * raw;
  return true;
}

void cdp_pg_cnfg_flaps_trim_hndlr(cdp_ctx* ctx) {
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
  // The operations below work on the page data, so they are dropped when there is none.
  cfg_ft_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
