// The S-TEC® CONFIGURATION page ("STEC® CONFIGURATION"): the pitch and roll gains, in degrees
// per volt, that both integrated avionics units use for the autopilot. The installer edits PXO 1's
// SET values; PXO 2's SET block follows as a copy, and the page writes PXO 1's block and then,
// once the configuration manager is idle again and the PROGRESS page has closed, PXO 2's.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_pxo_cnfg_intf.h"

namespace {

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NUM_KIND = 5,
  NUM_W = 60,
  PRGRS_CNFG = 1,
  SIDE_SET = 1,
};
enum : uint16_t { KEY_INNER = 56, KEY_OUTER = 57 };
constexpr uint8_t PRODUCT[2] = {6, 7};
constexpr int16_t ROW_Y[2] = {124, 154};
constexpr int16_t PXO1_SET_X = 318, PXO1_ACTV_X = 458, PXO2_SET_X = 738, PXO2_ACTV_X = 878;
constexpr float GAIN_MIN = -99.99f, GAIN_MAX = 999.99f;

#pragma pack(push, 1)
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
#pragma pack(pop)

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

cfg_stec_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_stec_data*>(ctx->cur->data) : nullptr; }

void build_fields(cfg_stec_data* d) {
  uint8_t* at = d->fields;
  for (uint32_t r = 0; r < CFG_STEC_FLDS; ++r) {
    flt_fld f;
    memset(&f, 0, sizeof f);
    f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 6, 2, int16_t(NUM_W), {}};
    f.d.min = GAIN_MIN;
    f.d.max = GAIN_MAX;
    f.d.step = 0.01f;
    f.pos = pos_word(PXO1_SET_X, ROW_Y[r]);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  // The six values shown beside them: PXO 1 ACTIVE, PXO 2 SET, PXO 2 ACTIVE, pitch then roll.
  at = d->vals_desc;
  const int16_t xs[3] = {PXO1_ACTV_X, PXO2_SET_X, PXO2_ACTV_X};
  for (uint32_t c = 0; c < 3; ++c)
    for (uint32_t r = 0; r < 2; ++r) {
      num_fld f;
      memset(&f, 0, sizeof f);
      f.d.type = 0x46;
      f.d.style = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
      f.d.fmt = uint16_t(uint32_t(NUM_KIND) | CDP_NUM_NO_UNIT | CDP_NUM_READ_ONLY);
      f.d.width = 6;
      f.d.decimals = 2;
      f.d.box_w = int16_t(NUM_W);
      f.pos = pos_word(xs[c], ROW_Y[r]);
      memcpy(at, &f, sizeof f);
      at += sizeof f;
    }
  memcpy(at, &end, sizeof end);
}

bool progress_open(cdp_ctx* ctx) { return cdp_main_find_page(ctx, cdp_cnfg_prgrs_pg) != nullptr; }

bool editing(cdp_ctx* ctx) { return ctx->cur->fld_sel != CDP_FLD_NONE && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING; }

// Both SET blocks from the manager; a value under edit keeps what the installer is typing.
void read_set(cdp_ctx* ctx, cfg_stec_data* d) {
  const bool keep = editing(ctx);
  const float held[2] = {d->set[0].pitch, d->set[0].roll};
  for (uint32_t u = 0; u < 2; ++u) {
    cfg_stec_blk b;
    if (iohub_cnfg_mngr_call_prod_hndlr(PRODUCT[u], SIDE_SET, CFG_STEC_ITEM, nullptr, &b, sizeof b)) d->set[u] = b;
  }
  if (keep && ctx->cur->fld_sel < CFG_STEC_FLDS) {
    if (ctx->cur->fld_sel == 0) d->set[0].pitch = held[0];
    else d->set[0].roll = held[1];
  }
}

// Which of the six values are drawn: a unit's ACTIVE pair only once its block has been read.
void set_shown(cfg_stec_data* d) {
  d->shown[0] = d->shown[1] = d->active_ok[0] ? 3 : 0;
  d->shown[2] = d->shown[3] = 2;
  d->shown[4] = d->shown[5] = d->active_ok[1] ? 3 : 0;
}

// Each unit's ACTIVE block as the unit reports it. A pair that was on the screen and can no
// longer be read is wiped with a full redraw, so that no value stays that the unit does not hold.
void read_active(cdp_ctx* ctx, cfg_stec_data* d) {
  for (uint32_t u = 0; u < 2; ++u) {
    cfg_stec_blk b;
    const uint8_t was = d->active_ok[u];
    d->active_ok[u] = iop_pxo_cnfg_get_fc_rec(u, &b) ? 1 : 0;
    if (d->active_ok[u]) d->active[u] = b;
    else if (was) ctx->cur->full_fill = 1;
  }
  set_shown(d);
}

void write_unit(cdp_ctx* ctx, cfg_stec_data* d, uint32_t u) {
  iohub_cnfg_mngr_send_action4(PRODUCT[u], SIDE_SET, CFG_STEC_ITEM, nullptr, &d->set[u], CFG_STEC_BLK);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "STEC\xAE CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 140, "GAIN (deg/V)");
  cfg_pg_draw_text(ctx, 388, 64, LBL_STYLE, "PXO 1", 0);
  cfg_pg_draw_text(ctx, 318, 94, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 458, 94, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 808, 64, LBL_STYLE, "PXO 2", 0);
  cfg_pg_draw_text(ctx, 738, 94, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 878, 94, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 38, ROW_Y[0], LBL_STYLE, "PITCH", 0);
  cfg_pg_draw_text(ctx, 38, ROW_Y[1], LBL_STYLE, "ROLL", 0);
}

void draw(cdp_ctx* ctx, cfg_stec_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  void* vals[6] = {&d->active[0].pitch, &d->active[0].roll, &d->set[1].pitch,
                   &d->set[1].roll,     &d->active[1].pitch, &d->active[1].roll};
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_all(ctx, &m, d->vals_desc, vals, d->shown, CDP_FLD_NONE);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void update(cdp_ctx* ctx, cfg_stec_data* d) {
  uint8_t state = 0xFF;
  if (!iohub_cnfg_mngr_get_state(&state)) state = 0xFF;
  if (d->write == CFG_STEC_IDLE && !progress_open(ctx)) read_set(ctx, d);
  read_active(ctx, d);
  if (d->write == CFG_STEC_WRITE_1) {
    write_unit(ctx, d, 0);
    d->write = CFG_STEC_WRITE_2;
  } else if (d->write == CFG_STEC_WRITE_2 && state == 0 && !progress_open(ctx)) {
    write_unit(ctx, d, 1);
    d->write = CFG_STEC_IDLE;
  }
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_stec_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_stec_data), CFG_STEC_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[0] = &d->set[0].pitch;
  p->fld_state[1] = &d->set[0].roll;
  p->fld_sel = CDP_FLD_NONE;
  set_shown(d);   // nothing read yet: the ACTIVE values wait for their units' reports
  p->full_fill = 1;
  draw(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_stec_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_msg* m = ctx->msg;
  const uint16_t k = uint16_t(m->data[2] | m->data[3] << 8);
  // In the air the inner knob only moves the cursor: no value can be changed.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && k == KEY_INNER) {
    m->data[2] = uint8_t(KEY_OUTER);
    m->data[3] = 0;
  }
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  if (r != CDP_FLD_ENTERED) return;
  d->write = CFG_STEC_WRITE_1;
  d->set[1] = d->set[0];
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

}  // namespace

extern "C" void cdp_pg_cnfg_stec_hndlr(cdp_ctx* ctx) {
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
  cfg_stec_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      ctx->cur->full_fill = 1;
      update(ctx, d);
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    default: break;
  }
}
