// The PXO CAN CONFIGURATION page: the input and output data format, the speed and the fuel-quantity
// packets present of each of the two CAN channels of one integrated avionics unit, SET beside
// ACTIVE. Every change writes the channel's record to the configuration manager at once.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_tbl.h"
#include "iohub_cnfg_mngr_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_pxo_can";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SIDE_SET = 0,
  FLAG_HIDDEN = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  PORT_KIND_CAN = 9,
  SET_X = 208,
  ACTV_X = 508,
  FUEL_ACTV_X = 308,
  ACTV_W = 292,
  FUEL_W = 92,
  NUM_KIND = 8,
  SPEED_WIDTH = 10,
  ACTV_FLAG_TO_UNIT = 0,
  ACTV_FLAG_FROM_UNIT = 1,
  SKEYS = 2,
  // Byte offsets into the channel record. The input format is byte 0, the output format byte 1,
  // the fuel word bytes 2 and 3, and the speed bytes 12 to 15. cfg_pxo_can_record carries the
  // other bytes through untouched.
  REC_FUEL = 2,
  REC_SPEED = 12,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429 };
// Shared by the labels, the SET fields and the ACTIVE text, so a row moves as a whole.
constexpr int16_t ROW_Y[3] = {222, 252, 282};
// Fuel row i is drawn at 380 + 30 * i. The twelfth row (i = 11) lands at 710, just inside the box
// that ends at 318 + 404 = 722.
constexpr int16_t FUEL_Y0 = 380, FUEL_DY = 30;

const char* const UNIT_TXT[CFG_PXO_UNITS] = {"PXO1", "PXO2"};
const char* const CHNL_TXT[2] = {"CHNL 1", "CHNL 2"};
// Both directions take every CAN format (kind 3); padded to five items with "UNKNOWN".
const char* const FRMT_TXT[CFG_PXO_CAN_FRMTS + 1] = {"OFF", "THIELERT FADEC LH", "THIELERT FADEC RH",
                                                     "VIBRO-METER FUEL PROBE", "UNKNOWN"};
const char* const ONOFF_TXT[2] = {"OFF", "ON"};
const char* const FUEL_LBL[CFG_PXO_CAN_FUELS] = {
    "FUEL QNTY L #1", "FUEL QNTY L #2", "FUEL QNTY L #3", "FUEL QNTY L #4", "FUEL QNTY L #5", "FUEL QNTY C #1",
    "FUEL QNTY C #2", "FUEL QNTY R #1", "FUEL QNTY R #2", "FUEL QNTY R #3", "FUEL QNTY R #4", "FUEL QNTY R #5"};
// Indexed like FUEL_LBL, so the two tables must keep the same order. Left and right packets
// alternate in the low ten bits: L #1 is 0x001, R #1 (index 7) is 0x002 and L #2 is 0x004. The two
// centre packets take 0x400 and 0x800.
constexpr uint16_t FUEL_MASK[CFG_PXO_CAN_FUELS] = {0x001, 0x004, 0x010, 0x040, 0x100, 0x400,
                                                   0x800, 0x002, 0x008, 0x020, 0x080, 0x200};

#pragma pack(push, 1)
// Packed because the position must follow the descriptor without padding: field records lie back
// to back in one byte buffer.
struct int_fld {
  cdp_fld_int_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// Packs x into the low half and y into the high half. The speed field at (208, 282) gives
// 0x011A00D0.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_pxo_can_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_pxo_can_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// Maps unit index 0 to product 6 and index 1 to product 7. An index out of range falls back to
// product 6.
uint8_t product_of(const cfg_pxo_can_data* d) { return uint8_t(6 + (d->unit < CFG_PXO_UNITS ? d->unit : 0)); }
uint8_t chnl_of(const cfg_pxo_can_data* d) { return uint8_t(d->chnl < 2 ? d->chnl : 0); }
bool locked() { return cdp_cnfg_is_in_air_lockout(); }
uint16_t u16_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t u32_at(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
// Turns a format byte from a record into an index that is valid for FRMT_TXT. Codes 0 to 3 pass
// through, while a code such as 7 becomes 4, the "UNKNOWN" entry.
uint16_t frmt_item(uint8_t code) { return code < CFG_PXO_CAN_FRMTS ? code : uint16_t(CFG_PXO_CAN_FRMTS); }
bool fuel_on(uint16_t word, uint32_t i) { return (word & FUEL_MASK[i]) == FUEL_MASK[i]; }

template <typename T>
uint8_t* put(uint8_t* at, const T& f) {
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Lays the descriptors out in the order unit, channel, input, output, speed, fuel packets. The
// state pointers set in open() and the CFG_PXO_CAN_FLD_ indices must follow the same order, or a
// field would edit another field's value.
void build_fields(cfg_pxo_can_data* d) {
  uint8_t* at = cfg_put_pick_fld(d->fields, UNIT_TXT, int16_t(CFG_PXO_UNITS), FUEL_W, SET_X, 88);
  at = cfg_put_pick_fld(at, CHNL_TXT, 2, FUEL_W, SET_X, 118);
  at = cfg_put_pick_fld(at, FRMT_TXT, int16_t(CFG_PXO_CAN_FRMTS + 1), ACTV_W, SET_X, ROW_Y[0]);
  at = cfg_put_pick_fld(at, FRMT_TXT, int16_t(CFG_PXO_CAN_FRMTS + 1), ACTV_W, SET_X, ROW_Y[1]);
  int_fld sp;
  memset(&sp, 0, sizeof sp);
  sp.d = {0x47, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), uint8_t(SPEED_WIDTH), 0, 120, {}};
  sp.pos = pos_word(SET_X, ROW_Y[2]);
  at = put(at, sp);
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i) at = cfg_put_pick_fld(at, ONOFF_TXT, 2, FUEL_W, SET_X, FUEL_Y0 + FUEL_DY * int32_t(i));
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
  // Counts four pick fields, the speed field, one pick field per fuel packet and the 4-byte end
  // marker. A new field must be added to this sum as well.
  static_assert(4 * sizeof(cfg_pick_fld) + sizeof(int_fld) + CFG_PXO_CAN_FUELS * sizeof(cfg_pick_fld) + 4 <=
                sizeof(cfg_pxo_can_data::fields));
}

// ---- the record ----

void read_set(cdp_page_inst* p, cfg_pxo_can_data* d) {
  const uint8_t key[3] = {chnl_of(d), 0, 0};
  uint8_t rec[CFG_PXO_CAN_REC] = {};
  d->set_ok = iohub_cnfg_mngr_call_prod_hndlr(product_of(d), COPY_SET, CFG_PXO_CAN_ITEM, key, rec, sizeof rec);
  if (!d->set_ok) {
    // With no record to show, both formats read "UNKNOWN" and every field below the channel choice
    // is display-only. Unit and channel stay editable, so another record can still be picked.
    d->in = d->out = CFG_PXO_CAN_FRMTS;
    d->speed = 0;
    for (uint32_t f = CFG_PXO_CAN_FLD_IN; f < CFG_PXO_CAN_FLDS; ++f) p->fld_flags[f] = FLAG_SHOWN;
    return;
  }
  // The raw bytes are kept as the base for the next write; cfg_pxo_can_record needs them for
  // whatever the page does not edit.
  memcpy(d->rec, rec, sizeof rec);
  d->in = frmt_item(rec[0]);
  d->out = frmt_item(rec[1]);
  p->fld_flags[CFG_PXO_CAN_FLD_IN] = FLAG_EDIT;
  p->fld_flags[CFG_PXO_CAN_FLD_OUT] = FLAG_EDIT;
  // Speed is editable only while at least one direction is in use. An unrecognised format counts
  // as in use, because its item is 4, not 0. With both directions OFF the value becomes 0, and a
  // record written from that state carries speed 0.
  const bool speed = d->in != 0 || d->out != 0;
  d->speed = speed ? u32_at(rec + REC_SPEED) : 0;
  p->fld_flags[CFG_PXO_CAN_FLD_SPEED] = speed ? FLAG_EDIT : FLAG_SHOWN;
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i) {
    d->fuel[i] = fuel_on(u16_at(rec + REC_FUEL), i) ? 1 : 0;
    p->fld_flags[CFG_PXO_CAN_FLD_FUEL + i] = FLAG_EDIT;
  }
}

// Holds the unit's active record as display values. The stored text pointers refer to the constant
// tables, so they stay valid between updates. On failure the old pointers remain, and draw_active
// checks actv_ok before using them.
void read_active(cfg_pxo_can_data* d) {
  const uint8_t key[3] = {chnl_of(d), 0, 0};
  uint8_t rec[CFG_PXO_CAN_REC] = {};
  d->actv_ok = iohub_cnfg_mngr_call_prod_hndlr(product_of(d), COPY_ACTIVE, CFG_PXO_CAN_ITEM, key, rec, sizeof rec);
  if (!d->actv_ok) {
    d->actv_speed_shown = 0;
    return;
  }
  d->actv_in = FRMT_TXT[frmt_item(rec[0])];
  d->actv_out = FRMT_TXT[frmt_item(rec[1])];
  d->actv_speed_shown = rec[0] != 0 || rec[1] != 0;
  d->actv_speed = u32_at(rec + REC_SPEED);
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i) d->actv_fuel[i] = ONOFF_TXT[fuel_on(u16_at(rec + REC_FUEL), i) ? 1 : 0];
}

// Sends the whole channel record, not just the changed field, then opens the progress popup. The
// lockout is tested here so that both callers, key() and choice(), are covered.
void write_rec(cdp_ctx* ctx, cfg_pxo_can_data* d) {
  if (locked()) return;
  uint8_t rec[CFG_PXO_CAN_REC];
  cfg_pxo_can_record(d, rec);
  const iohub_cnfg_ver key = {chnl_of(d), 0};
  iohub_cnfg_mngr_send_action4(product_of(d), SIDE_SET, CFG_PXO_CAN_ITEM, &key, rec, sizeof rec);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "CAN CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 56, 978, 80, "PXO");
  cfg_pg_draw_text(ctx, 27, 88, LBL_STYLE, "SELECT PXO UNIT", 0);
  cfg_pg_draw_text(ctx, 27, 118, LBL_STYLE, "SELECT CHANNEL", 0);
  cfg_pg_draw_box(ctx, 19, 160, 978, 134, "CAN I/O");
  cfg_pg_draw_text(ctx, SET_X, 192, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, ACTV_X, 192, LBL_STYLE, "ACTIVE", 0);
  const char* const rows[3] = {"INPUT DATA", "OUTPUT DATA", "SPEED"};
  for (uint32_t r = 0; r < 3; ++r) cfg_pg_draw_text(ctx, 27, ROW_Y[r], LBL_STYLE, rows[r], 0);
  cfg_pg_draw_box(ctx, 19, 318, 485, 404, "FUEL PACKETS PRESENT");
  cfg_pg_draw_text(ctx, SET_X, 350, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, FUEL_ACTV_X, 350, LBL_STYLE, "ACTIVE", 0);
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i)
    cfg_pg_draw_text(ctx, 27, int16_t(FUEL_Y0 + FUEL_DY * int32_t(i)), LBL_STYLE, FUEL_LBL[i], 0);
}

// Draws every ACTIVE cell on each update, with an empty string where there is no value, because
// draw_static does not run each time to clear the old text.
void draw_active(cdp_ctx* ctx, const cfg_pxo_can_data* d) {
  char sp[16] = "";
  if (d->actv_ok && d->actv_speed_shown) snprintf(sp, sizeof sp, "%u", unsigned(d->actv_speed));
  cfg_pg_draw_text(ctx, ACTV_X, ROW_Y[0], VAL_STYLE, d->actv_ok ? d->actv_in : "", ACTV_W);
  cfg_pg_draw_text(ctx, ACTV_X, ROW_Y[1], VAL_STYLE, d->actv_ok ? d->actv_out : "", ACTV_W);
  cfg_pg_draw_text(ctx, ACTV_X, ROW_Y[2], VAL_STYLE, sp, ACTV_W);
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i)
    cfg_pg_draw_text(ctx, FUEL_ACTV_X, int16_t(FUEL_Y0 + FUEL_DY * int32_t(i)), VAL_STYLE,
                     d->actv_ok ? d->actv_fuel[i] : "", FUEL_W);
  cfg_pg_draw_ind(ctx, 188, 106, d->lamp);
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_pxo_can_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_pxo_can_data), CFG_PXO_CAN_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // Only the first five entries are listed; the loop below fills the fuel entries. The order must
  // match build_fields.
  void* states[CFG_PXO_CAN_FLDS] = {&d->unit, &d->chnl, &d->in, &d->out, &d->speed};
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i) states[CFG_PXO_CAN_FLD_FUEL + i] = &d->fuel[i];
  for (uint32_t f = 0; f < CFG_PXO_CAN_FLDS; ++f) {
    p->fld_state[f] = states[f];
    p->fld_flags[f] = f >= CFG_PXO_CAN_FLD_FUEL ? FLAG_SHOWN : FLAG_EDIT;
  }
  p->fld_sel = CDP_FLD_NONE;
  const cdp_skey_row rows[SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, 0, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, 0, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, SKEYS, 0, 0);
  SYS_set_skey_blt(1);
  d->in = d->out = CFG_PXO_CAN_FRMTS;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  // Makes the first update that finds this page on top paint the fixed labels and boxes.
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Reads both records again and redraws. The reads come before the field list is drawn because they
// set its values and flags, and draw_static comes before both drawing steps because it clears the
// page.
void update(cdp_ctx* ctx, cfg_pxo_can_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // A covered page neither reads nor draws. full_fill stays set meanwhile, so the fixed parts are
  // still painted once the page is on top.
  if (ctx->top != p) return;
  d->lamp = cfg_port_lamp(product_of(d), PORT_KIND_CAN, chnl_of(d));
  read_set(p, d);
  read_active(d);
  if (p->full_fill) {
    p->full_fill = 0;
    draw_static(ctx);
  }
  // The lockout can begin while a field is selected, so the selection is dropped before the fields
  // are drawn.
  if (locked() && p->fld_sel != CDP_FLD_NONE) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_active(ctx, d);
  ctx->cnvs.dirty = 1;
}

// Passes keys to the common field handler and writes the record when a speed has been entered.
// Picks from lists do not come through here; their results arrive as OP_CHOICE and go to choice().
void key(cdp_ctx* ctx, cfg_pxo_can_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (locked()) {
    // The knobs are left to the shell (pages and groups); every other key is consumed.
    if (k != CDP_KEY_FMS_CRSR && k != CDP_KEY_FMS_VAL) ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // Taken before the call, since the handler may change the selection while it processes the key.
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  if (r == CDP_FLD_ENTERED && sel == CFG_PXO_CAN_FLD_SPEED) write_rec(ctx, d);
}

// Takes the result of a pick list. A format or fuel choice is written at once. A unit or channel
// choice writes nothing, and the update queued at the end loads the newly selected record.
void choice(cdp_ctx* ctx, cfg_pxo_can_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  // The chosen item is a little-endian 16-bit index: bytes 03 00 mean item 3, "VIBRO-METER FUEL
  // PROBE" in a format list.
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->unit >= CFG_PXO_UNITS) d->unit = 0;
  if (d->chnl >= 2) d->chnl = 0;
  const bool frmt = sel == CFG_PXO_CAN_FLD_IN || sel == CFG_PXO_CAN_FLD_OUT;
  const bool fuel = sel >= CFG_PXO_CAN_FLD_FUEL && sel < CFG_PXO_CAN_FLDS;
  // Picking "UNKNOWN" (item 4) fails the range test, so nothing is written and the queued update
  // brings the stored format back.
  if ((frmt && chosen < CFG_PXO_CAN_FRMTS) || (fuel && chosen < 2)) {
    // After a failed read, d->rec does not hold this channel's bytes, so a write would mix in data
    // from elsewhere.
    if (d->set_ok) write_rec(ctx, d);
  } else if (sel != CFG_PXO_CAN_FLD_UNIT && sel != CFG_PXO_CAN_FLD_CHNL && !frmt) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// Only asks the question for the pressed row; the action itself waits for the reply, which
// answer() receives as CDP_OP_CONFIRM_RESULT.
void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (r >= SKEYS) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  if (locked()) return;
  cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_PXO_Q_ACTV, CFG_PXO_Q_COPY);
}

void answer(cdp_ctx* ctx, cfg_pxo_can_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t ok = ctx->msg->data[0], q = ctx->msg->data[1];
  if (q > CFG_PXO_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  // The lockout is tested again because it may have begun while the prompt was open.
  if (ok != CFG_UNIT_ANS_OK || locked()) return;
  // Activation sets the pending channel record into the unit; the copy takes the unit's over.
  const iohub_cnfg_ver key = {chnl_of(d), 0};
  iohub_cnfg_mngr_rqst_5(product_of(d), q == CFG_PXO_Q_ACTV ? uint8_t(ACTV_FLAG_TO_UNIT) : uint8_t(ACTV_FLAG_FROM_UNIT),
                         CFG_PXO_CAN_ITEM, &key);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

}  // namespace

extern "C" {

// An index past the last packet returns 0, a mask that selects no bit.
uint16_t cfg_pxo_can_fuel_mask(uint32_t i) { return i < CFG_PXO_CAN_FUELS ? FUEL_MASK[i] : 0; }

// Builds the record to send from the last one read plus the edited values, so bytes the page does
// not show keep their contents.
void cfg_pxo_can_record(const cfg_pxo_can_data* d, uint8_t out[CFG_PXO_CAN_REC]) {
  memcpy(out, d->rec, CFG_PXO_CAN_REC);
  // An item of 4 ("UNKNOWN") is not a real code, so the byte that was read is kept. A stored 7
  // stays 7 when only a fuel packet is changed.
  out[0] = uint8_t(d->in < CFG_PXO_CAN_FRMTS ? d->in : d->rec[0]);
  out[1] = uint8_t(d->out < CFG_PXO_CAN_FRMTS ? d->out : d->rec[1]);
  // The word is rebuilt from zero, so a packet switched OFF loses its bit. L #1 and R #1 alone
  // give 0x0003, stored as 03 00; C #1 alone gives 0x0400, stored as 00 04.
  uint16_t word = 0;
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i)
    if (d->fuel[i] == 1) word = uint16_t(word | FUEL_MASK[i]);
  out[REC_FUEL] = uint8_t(word);
  out[REC_FUEL + 1] = uint8_t(word >> 8);
  memcpy(out + REC_SPEED, &d->speed, 4);
}

// Entry point for the page's messages. The initial call is answered before ctx->cur is looked at,
// and open is handled before the data check because open() itself creates the data. Messages not
// listed leave dspch_state as it was.
void cdp_pg_cnfg_pxo_can_hndlr(cdp_ctx* ctx) {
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
  cfg_pxo_can_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
