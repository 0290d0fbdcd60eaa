// The AIRFRAME CALIBRATION page: the airframe's own calibration sub-page, chosen by the airframe
// id of the airframe configuration cache. One airframe has one, the aileron and rudder trim
// correction; the page draws nothing for the others.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_cal.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "iop_arfrm_cnfg.h"
#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

// Shows two live trim readings, each with an editable correction, for an airframe that has such a
// sub-page. The outer handler applies the in-air rules to a message, picks the sub-page by
// airframe id and passes the message on. Opening allocates the page data, builds two field lists
// inside it and loads the stored corrections; later messages do nothing without that data. An
// update recomputes the readings and redraws. Index 0 is aileron and 1 is rudder in the raw,
// correction, tag and title arrays alike.
const char SRC[] = "cdp_pg_cnfg_arfrm_cal";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x5026,
  VAL_STYLE = 0x205026,
  AIRFRAME_TRIM = 0x16,
  IN_AILERON_A = 112,
  IN_AILERON_B = 113,
  IN_RUDDER_A = 146,
  IN_RUDDER_B = 147,
  UNIT_CHAR = 0x91,
};

struct cal_row {
  // Must stay the first member: the table search gets a one-byte key and no offset into the row.
  uint8_t airframe;
  cdp_page_hndlr page;
};
const cal_row CAL_ROWS[] = {{AIRFRAME_TRIM, cdp_pg_cnfg_arfrm_cal_trim_hndlr}};

#pragma pack(push, 1)
// Packed so that the position word follows the descriptor without padding in the byte list.
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// x goes in the low half and y in the high half: (284, 94) gives 0x005E011C. The 16-bit casts keep
// a negative x from spilling into y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_trim_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_trim_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
const uint32_t CORR_TAG[2] = {CFG_TRIM_TAG_AILERON, CFG_TRIM_TAG_RUDDER};

// Fills both lists back to back, each closed by an end word. The order of the y values sets the
// field index, so it must match the state pointers set in open.
void build_fields(cfg_trim_data* d) {
  uint8_t* at = d->fields;
  for (int16_t y : {94, 193}) {
    flt_fld f;
    memset(&f, 0, sizeof f);
    f.d.base = {0x51, FLD_STYLE, 5, 4, 1, 60, {}};
    f.d.min = -2.0f;
    f.d.max = 2.0f;
    f.d.step = 0.1f;
    f.pos = pos_word(284, y);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  at = d->ro_desc;
  for (int16_t y : {64, 163}) {
    num_fld f;
    memset(&f, 0, sizeof f);
    f.d.type = 0x46;
    f.d.style = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
    f.d.fmt = uint16_t(5 | CDP_NUM_READ_ONLY);
    f.d.width = 6;
    f.d.decimals = 1;
    f.d.box_w = 80;
    f.pos = pos_word(284, y);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  memcpy(at, &end, sizeof end);
}

void read_raw(cfg_trim_data* d) {
  d->raw[0] = cfg_trim_raw(IN_AILERON_A, IN_AILERON_B);
  d->raw[1] = cfg_trim_raw(IN_RUDDER_A, IN_RUDDER_B);
}

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "AIRFRAME CALIBRATION", 0);
  const char unit[2] = {char(UNIT_CHAR), 0};
  const char* const TITLES[2] = {"AILERON TRIM", "RUDDER TRIM"};
  for (int16_t b = 0; b < 2; ++b) {
    // Gives y = 32 and 131, so the labels fall on 64/94 and 163/193, the same rows build_fields
    // uses for the values.
    const int16_t y = int16_t(32 + 99 * b);
    cfg_pg_draw_box(ctx, 19, y, 986, 80, TITLES[b]);
    cfg_pg_draw_text(ctx, 38, int16_t(y + 32), LBL_STYLE, "RAW INPUT VALUE", 0);
    cfg_pg_draw_text(ctx, 38, int16_t(y + 62), LBL_STYLE, "CORRECTION", 0);
    cfg_pg_draw_text(ctx, 286, int16_t(y + 32), LBL_STYLE, unit, 0);
    cfg_pg_draw_text(ctx, 286, int16_t(y + 62), LBL_STYLE, unit, 0);
  }
}

void draw(cdp_ctx* ctx, cfg_trim_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Leaves full_fill set while another page is on top, so the static part is still drawn once this
  // page is back there.
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  void* ro[2] = {&d->raw[0], &d->raw[1]};
  cdp_fld_draw_all(ctx, &m, d->ro_desc, ro, nullptr, CDP_FLD_NONE);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_trim_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_trim_data), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The fields edit the corrections in place, so a turned value is already in corr when key stores
  // it.
  p->fld_state[0] = &d->corr[0];
  p->fld_state[1] = &d->corr[1];
  p->fld_flags[0] = p->fld_flags[1] = 3;
  p->fld_sel = CDP_FLD_NONE;
  read_raw(d);
  const float zero = 0.0f;
  for (uint32_t i = 0; i < 2; ++i) REG_read_or_dflt(CORR_TAG[i], &d->corr[i], 4, &zero);
  cdp_main_set_page_tick(ctx, p, CFG_TICK_MS);   // live inputs
  p->full_fill = 1;
  draw(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Each turn of the small knob on a correction stores it; nothing is stored in the air.
void key(cdp_ctx* ctx, cfg_trim_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Taken before the field handler runs, since that may move the cursor; the value belongs to the
  // field selected when the key arrived.
  const uint8_t sel = p->fld_sel;
  cdp_pg_fld_key_hndlr(ctx);
  // The bound on sel also protects the two-element arrays indexed below.
  if (key_code(ctx->msg) != CDP_KEY_FMS_VAL || sel > 1 || cdp_cnfg_is_in_air_lockout()) return;
  if (REG_write_and_bkup(CORR_TAG[sel], &d->corr[sel], 4) < 0) UTL_rpt_err(SRC, __LINE__, 0, "correction not stored");
}

}  // namespace

extern "C" {

float cfg_trim_raw(uint32_t input_a, uint32_t input_b) {
  float a = 0.0f, b = 0.0f;
  if (!cfg_cal_input(input_a, &a) || !cfg_cal_input(input_b, &b)) return CFG_CAL_INVALID;
  // A zero sum would divide by zero, as when both inputs read 0.
  if (!std::isfinite(a) || !std::isfinite(b) || a + b == 0.0f) return CFG_CAL_INVALID;
  // The difference over the sum depends on the inputs' ratio, not their common level: 3 and 1 give
  // half of CFG_TRIM_SCALE, as do 6 and 2; equal inputs give 0.
  return (a - b) / (a + b) * CFG_TRIM_SCALE;
}

cdp_page_hndlr cfg_arfrm_cal_page(uint8_t airframe) {
  const int32_t row = utl_tbl_find(&airframe, 1, CAL_ROWS, int32_t(sizeof CAL_ROWS[0]),
                                   int32_t(sizeof CAL_ROWS / sizeof CAL_ROWS[0]), -1);
  return row >= 0 ? CAL_ROWS[row].page : nullptr;
}

void cdp_pg_cnfg_arfrm_cal_hndlr(cdp_ctx* ctx) {
  if (!ctx->msg) return;
  if (cdp_cnfg_is_in_air_lockout()) {
    if (ctx->cur) ctx->cur->fld_sel = CDP_FLD_NONE;
    const uint16_t k = key_code(ctx->msg);
    // In the air other keys are consumed here, while these two knob codes still reach the sub-page
    // with the cursor removed.
    if (ctx->msg->op == CDP_OP_KEY && k != CDP_KEY_FMS_VAL && k != CDP_KEY_FMS_CRSR) {
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    }
  }
  // Without a cache the id becomes 0xFF, which has no row, so no sub-page runs.
  const cdp_page_hndlr page = cfg_arfrm_cal_page(iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : 0xFF);
  if (page && ctx->dspch_state != CDP_DSPCH_HANDLED) page(ctx);
}

void cdp_pg_cnfg_arfrm_cal_trim_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Answered before the check on ctx->cur, so it needs no current page.
  if (op == CDP_OP_INIT_CALL) {
    cdp_pg_swallow_hndlr(ctx);
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_trim_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE:
      read_raw(d);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    default: break;
  }
}

}  // extern "C"
